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

// A variable spelt in lower case is not read, so that a mapping means the
// same on every system; the operator is told, since it looks like one.
void noteLowerCaseVariables(char letter, std::vector<std::string>& notes) {
  if (!os::environmentIsCaseSensitive()) return;
  char lower = char(letter - 'A' + 'a');
  for (const std::string& name :
       {variableName("vornachk_drive_", lower), variableName("VORNACHK_DRIVE_", lower)}) {
    if (!os::environment(name.c_str())) continue;
    std::string note = "vornachk: ";
    note.append(name).append(" is not read; the variable is ");
    note.append(variableName("VORNACHK_DRIVE_", letter));
    notes.push_back(std::move(note));
  }
}

}  // namespace

DriveSetup driveSetupFromEnvironment() {
  DriveSetup setup;
  std::array<std::string, 26> mapped;
  for (std::size_t i = 0; i < 26; ++i) {
    char letter = char('A' + i);
    std::string name = variableName("VORNACHK_DRIVE_", letter);
    auto value = os::environment(name.c_str());
    noteLowerCaseVariables(letter, setup.notes);
    if (!value || value->empty()) {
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
  return setup;
}

}  // namespace vorna
