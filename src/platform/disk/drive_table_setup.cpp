#include "platform/disk/drive_table_setup.h"

#include <array>

#include "platform/dos/dos_name.h"
#include "platform/disk/current_directory_refusal.h"
#include "platform/disk/image_drive.h"
#include "platform/disk/unread_variables.h"
#include "platform/dos/visible_bytes.h"
#include "platform/os/process.h"

namespace vorna {
namespace {

std::string variableName(std::string_view prefix, char letter) {
  std::string name(prefix);
  name += letter;
  return name;
}

// A variable spelt in any other case than the capital one is not read, so
// that a mapping means the same on every system; the operator is told,
// since it looks like one.
void noteMisspeltVariables(char letter, const std::vector<std::string>& names,
                           std::vector<std::string>& notes) {
  std::string capital = variableName("VORNACHK_DRIVE_", letter);
  for (const std::string& name : names) {
    if (name == capital || !sameNameIgnoringCase(name, capital)) continue;
    std::string note = "vornachk: ";
    note.append(name).append(" is not read; the variable is ").append(capital);
    notes.push_back(std::move(note));
  }
}

// VORNACHK_PARTITION_<L>: the partition of an image drive, as Linux numbers
// them; 0 (the first primary FAT partition) when not set. False for a value
// that is no number from 1 to 99.
bool partitionOf(char letter, unsigned& partition, std::string& fault) {
  std::string name = variableName("VORNACHK_PARTITION_", letter);
  auto value = os::environment(name.c_str());
  partition = 0;
  if (!value || value->empty()) return true;
  unsigned number = 0;
  for (char c : *value) {
    if (c < '0' || c > '9' || number > 9) {
      number = 0;
      break;
    }
    number = number * 10 + unsigned(c - '0');
  }
  if (number == 0) {
    fault = "vornachk: " + name + "=" + visibleBytes(*value) +
            " is not a partition number (1 to 99)";
    return false;
  }
  partition = number;
  return true;
}

// VORNACHK_PARTITION_<L> picks a partition of an image; on a drive that is
// no image it is not read, which the user would not guess.
void notePartitionWithoutImage(char letter, DriveVariable drive, std::vector<std::string>& notes) {
  std::string name = variableName("VORNACHK_PARTITION_", letter);
  auto value = os::environment(name.c_str());
  if (!value || value->empty()) return;
  std::string driveName = variableName("VORNACHK_DRIVE_", letter);
  std::string note = "vornachk: " + name + "=" + visibleBytes(*value) + " is not read, as drive ";
  note.append(1, letter).append(": is no disk image (").append(driveName);
  switch (drive) {
    case DriveVariable::given: note += " names a directory)"; break;
    case DriveVariable::empty: note += " is empty)"; break;
    case DriveVariable::notSet: note += " is not set)"; break;
  }
  notes.push_back(std::move(note));
}

// Partitions tried for a directory that the one in use lacks: the primary
// four and the first logical drives, which is where boards are kept.
constexpr unsigned kPartitionsTried = 12;

// The other partition of the image at `hostPath` that holds the directory
// `dosPath`, when one does: the refusal then names the variable that picks it.
std::string partitionHolding(char letter, const std::string& hostPath, unsigned inUse,
                             std::string_view dosPath) {
  for (unsigned n = 1; n <= kPartitionsTried; ++n) {
    if (n == inUse) continue;
    auto other = openImageDrive(hostPath, n);
    if (!other || !other->volume || !namesDirectoryOn(*other->volume, dosPath)) continue;
    return "; partition " + std::to_string(n) + " holds it: " +
           variableName("VORNACHK_PARTITION_", letter) + "=" + std::to_string(n);
  }
  return {};
}

// An image drive has no host folder to start in: without VORNACHK_CWD, a
// run outside every folder drive would look for the board on the host root.
std::optional<std::string> imageWithoutCurrentDirectory(const DriveTable& table) {
  if (table.letter(table.current.drive).mapped) return std::nullopt;
  char letter = 'A';
  while (letter <= 'Z' && !table.letter(letter).image) ++letter;
  if (letter > 'Z') return std::nullopt;
  std::string note = "vornachk: the current directory lies in no directory drive; "
                     "VORNACHK_CWD names the board's directory on an image, such as "
                     "VORNACHK_CWD='";
  note.append(1, letter).append(":\\DAXL'");
  return note;
}

}  // namespace

DriveSetup driveSetupFromEnvironment() {
  DriveSetup setup;
  std::array<std::string, 26> mapped;
  std::array<std::unique_ptr<Volume>, 26> images;
  std::array<DriveVariable, 26> variables{};
  std::array<unsigned, 26> partitions{};
  std::array<std::string, 26> layouts;
  std::array<std::optional<std::uint64_t>, 26> offsets;
  std::array<std::string, 26> imagePaths;
  const std::vector<std::string> names = os::environmentNames();
  for (std::size_t i = 0; i < 26; ++i) {
    char letter = char('A' + i);
    std::string name = variableName("VORNACHK_DRIVE_", letter);
    auto value = os::environment(name.c_str());
    noteMisspeltVariables(letter, names, setup.notes);
    if (!value || value->empty()) {
      if (value) variables[i] = DriveVariable::empty;
      mapped[i] = os::unmappedDriveRoot(letter);
      notePartitionWithoutImage(letter, variables[i], setup.notes);
      continue;
    }
    variables[i] = DriveVariable::given;
    if (!os::isDirectory(*value)) {
      // A regular file or a block device is a disk image.
      std::string fault;
      unsigned partition = 0;
      std::optional<ImageDrive> image;
      if (partitionOf(letter, partition, fault)) image = openImageDrive(*value, partition);
      partitions[i] = partition;
      if (image && image->volume) {
        images[i] = std::move(image->volume);
        layouts[i] = std::move(image->layout);
        offsets[i] = image->rawOffset;
        imagePaths[i] = *value;
        continue;
      }
      if (fault.empty()) {
        fault = "vornachk: " + name + "=" + visibleBytes(*value);
        fault += image ? ": " + image->problem : " does not name a directory";
      }
      if (!setup.fault) setup.fault = std::move(fault);
    } else {
      notePartitionWithoutImage(letter, variables[i], setup.notes);
    }
    mapped[i] = os::canonicalPath(*value);
  }
  for (std::string& note : unreadVariableNotes(names)) setup.notes.push_back(std::move(note));
  // Without the current directory no DOS path can be told apart from
  // another: the run stops before anything.
  int error = 0;
  auto workingDirectory = os::workingDirectory(error);
  if (!workingDirectory) {
    setup.fault = "vornachk: cannot read the current directory: " + os::errorText(error);
    return setup;
  }
  // The current directory is reached as ".", however deep it lies.
  setup.table =
      driveTable(mapped, std::move(images), *workingDirectory, std::string(1, '.'), variables);
  for (std::size_t i = 0; i < 26; ++i) {
    DriveLetter& letter = setup.table.letters[i];
    letter.imageLayout = std::move(layouts[i]);
    letter.imageRawOffset = offsets[i];
    letter.imagePath = std::move(imagePaths[i]);
  }
  setup.table.processDirectory = *workingDirectory;
  if (setup.fault) return setup;
  // VORNACHK_CWD names the DOS current directory in place of the process's.
  auto given = os::environment("VORNACHK_CWD");
  if (given && !given->empty()) {
    if (!enterCurrentDirectory(setup.table, *given)) {
      setup.fault = "vornachk: VORNACHK_CWD=" + visibleBytes(*given) +
                    " does not name an existing directory: " +
                    whyNoCurrentDirectory(setup.table, *given);
      char drive = given->size() >= 2 && (*given)[1] == ':' ? asciiCapital((*given)[0]) : 0;
      if (drive >= 'A' && drive <= 'Z' && setup.table.letter(drive).image)
        *setup.fault += partitionHolding(drive, setup.table.letter(drive).imagePath,
                                         partitions[std::size_t(drive - 'A')], *given);
    }
  } else if (auto note = imageWithoutCurrentDirectory(setup.table)) {
    setup.notes.push_back(std::move(*note));
  }
  return setup;
}

}  // namespace vorna
