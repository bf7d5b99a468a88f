#include "platform/drive_table_setup.h"

#include <array>

#include "platform/image_drive.h"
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

// VORNACHK_PARTITION_<L>: a partition as Linux numbers them, from 1; 0 is
// none (the variable unset takes the first primary FAT partition).
std::optional<unsigned> partitionNumber(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + unsigned(c - '0');
  }
  if (number == 0) return std::nullopt;
  return number;
}

std::string assignment(std::string_view name, std::string_view value) {
  std::string text = "vornachk: ";
  text.append(name).append(1, '=').append(value);
  return text;
}

// A drive's mapping from its variables; a fault when the port's set-up is wrong.
DriveMapping mappingOf(char letter, const std::string& value, std::optional<std::string>& fault) {
  std::string name = variableName("VORNACHK_DRIVE_", letter);
  std::string partitionName = variableName("VORNACHK_PARTITION_", letter);
  auto partitionValue = os::environment(partitionName.c_str());
  bool partitionGiven = partitionValue && !partitionValue->empty();
  DriveMapping mapping;
  if (value.empty() || os::isDirectory(value)) {
    if (partitionGiven)
      fault = assignment(partitionName, *partitionValue) + " is set, but " + name +
              " names no disk image";
    mapping.hostRoot = value.empty() ? os::unmappedDriveRoot(letter) : os::canonicalPath(value);
    return mapping;
  }
  unsigned partition = 0;
  if (partitionGiven) {
    auto number = partitionNumber(*partitionValue);
    if (!number) {
      fault = assignment(partitionName, *partitionValue) +
              " is not a partition number (1 to 4 the primary partitions, 5 and on the "
              "logical drives)";
      return mapping;
    }
    partition = *number;
  }
  OpenedImage opened = openImageDrive(value, partition);
  if (!opened.volume) {
    fault = assignment(name, value) +
            (opened.problem.empty()
                 ? " does not name a directory, a disk image or a block device that can be read"
                 : ": " + opened.problem);
    return mapping;
  }
  mapping.volume = std::move(opened.volume);
  return mapping;
}

// An image drive has no host folder to start in: without VORNACHK_CWD, a
// run outside every folder drive would look for the board on the host root.
std::optional<std::string> imageWithoutCurrentDirectory(const DriveTable& table) {
  if (table.images == 0 || table.mapped[std::size_t(table.current.drive - 'A')])
    return std::nullopt;
  char letter = 'A';
  while (!(table.images & (std::uint32_t(1) << (letter - 'A')))) ++letter;
  std::string note = "vornachk: the current directory lies in no directory drive; "
                     "VORNACHK_CWD names the board's directory on an image, such as "
                     "VORNACHK_CWD='";
  note.append(1, letter).append(":\\DAXL'");
  return note;
}

}  // namespace

DriveSetup driveSetupFromEnvironment() {
  DriveSetup setup;
  std::array<DriveMapping, 26> mappings;
  std::uint32_t emptyVariables = 0;
  const std::vector<std::string> names = os::environmentNames();
  for (std::size_t i = 0; i < 26; ++i) {
    char letter = char('A' + i);
    std::string name = variableName("VORNACHK_DRIVE_", letter);
    auto value = os::environment(name.c_str());
    noteMisspeltVariables(letter, names, setup.notes);
    if (value && value->empty()) emptyVariables |= std::uint32_t(1) << i;
    std::optional<std::string> fault;
    mappings[i] = mappingOf(letter, value ? *value : std::string(), fault);
    if (fault && !setup.fault) setup.fault = std::move(fault);
  }
  if (setup.fault) return setup;
  // Without the current directory no DOS path can be told apart from
  // another: the run stops before anything.
  int error = 0;
  auto workingDirectory = os::workingDirectory(error);
  if (!workingDirectory) {
    setup.fault = "vornachk: cannot read the current directory: " + os::errorText(error);
    return setup;
  }
  // The current directory is reached as ".", however deep it lies.
  setup.table = driveTable(std::move(mappings), *workingDirectory, std::string(1, '.'));
  setup.table.emptyVariables = emptyVariables;
  auto given = os::environment("VORNACHK_CWD");
  if (given && !given->empty()) {
    if (!enterCurrentDirectory(setup.table, *given))
      setup.fault = assignment("VORNACHK_CWD", *given) + " does not name an existing directory";
  } else if (auto note = imageWithoutCurrentDirectory(setup.table)) {
    setup.notes.push_back(std::move(*note));
  }
  return setup;
}

}  // namespace vorna
