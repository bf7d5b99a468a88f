#include "platform/drive_table_setup.h"

#include <array>

#include "platform/os/process.h"

namespace vorna {
namespace {

std::string variableName(std::string_view prefix, char letter) {
  std::string name(prefix);
  name += letter;
  return name;
}

bool equalWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A variable spelt in any other case than the capital one is not read, so
// that a mapping means the same on every system; the operator is told,
// since it looks like one.
void noteMisspeltVariables(char letter, const std::vector<std::string>& names,
                           std::vector<std::string>& notes) {
  std::string capital = variableName("VORNACHK_DRIVE_", letter);
  for (const std::string& name : names) {
    if (name == capital || !equalWithoutCase(name, capital)) continue;
    std::string note = "vornachk: ";
    note.append(name).append(" is not read; the variable is ").append(capital);
    notes.push_back(std::move(note));
  }
}

}  // namespace

DriveSetup driveSetupFromEnvironment() {
  DriveSetup setup;
  std::array<std::string, 26> mapped;
  std::uint32_t emptyVariables = 0;
  const std::vector<std::string> names = os::environmentNames();
  for (std::size_t i = 0; i < 26; ++i) {
    char letter = char('A' + i);
    std::string name = variableName("VORNACHK_DRIVE_", letter);
    auto value = os::environment(name.c_str());
    noteMisspeltVariables(letter, names, setup.notes);
    if (!value || value->empty()) {
      if (value) emptyVariables |= std::uint32_t(1) << i;
      mapped[i] = os::unmappedDriveRoot(letter);
      continue;
    }
    if (!os::isDirectory(*value) && !setup.fault) {
      std::string fault = "vornachk: ";
      fault.append(name).append(1, '=').append(*value).append(" does not name a directory");
      setup.fault = std::move(fault);
    }
    mapped[i] = os::canonicalPath(*value);
  }
  // Without the current directory no DOS path can be told apart from
  // another: the run stops before anything.
  int error = 0;
  auto workingDirectory = os::workingDirectory(error);
  if (!workingDirectory) {
    setup.fault = "vornachk: cannot read the current directory: " + os::errorText(error);
    return setup;
  }
  // The current directory is reached as ".", however deep it lies.
  setup.table = hostDriveTable(mapped, *workingDirectory, std::string(1, '.'));
  setup.table.emptyVariables = emptyVariables;
  return setup;
}

}  // namespace vorna
