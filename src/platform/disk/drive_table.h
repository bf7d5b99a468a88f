// The drives of one run: the volume behind each letter, which letters the
// port's set-up mapped, and where the run is.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_path.h"
#include "platform/volume/volume.h"

namespace vorna {

// What the environment said of a drive letter's VORNACHK_DRIVE_<L>.
enum class DriveVariable { notSet, empty, given };

// Everything the run knows of one drive letter.
struct DriveLetter {
  std::unique_ptr<Volume> volume;  // never null
  DriveVariable variable = DriveVariable::notSet;
  bool mapped = false;  // the letter's volume was given, not the host root
  bool image = false;   // the volume is no host folder
  std::string imageLayout;  // on an image: the partition used and the FAT type
  std::string imagePath;    // on an image: the file, as its variable names it
  std::optional<std::uint64_t> imageRawOffset;  // where the volume starts in a raw image
};

struct DriveTable {
  std::array<DriveLetter, 26> letters;  // A..Z
  CurrentDirectory current;
  // The host folder in which the run creates, reads back and deletes the
  // files it writes (the log and the listing).
  std::string writeDirectory;
  // When the current directory is on an image: the host folder
  // `writeDirectory` as a volume, which holds the run's two files in place
  // of the current directory. Null otherwise.
  std::unique_ptr<Volume> writeVolume;
  // The process's current directory as the host names it, for the trace.
  std::string processDirectory;

  const DriveLetter& letter(char drive) const { return letters[std::size_t(drive - 'A')]; }
  const Volume& volume(char drive) const { return *letter(drive).volume; }
};

// A table of host folders: `roots` per letter (index 0 is A; empty: the host
// root, and the letter counts as unmapped), with the volumes of other kinds
// (an image's FAT volume) in place of host folders where `others` has one;
// those letters are mapped. `variables` tells what each letter's variable
// was (for the trace and the note on an unmapped drive). `workingDirectory` is the process's working
// directory, an absolute host path. The run writes its files in
// `writeDirectory`, which also reaches the current directory for every look-up
// (".", so that a current directory deeper than PATH_MAX still answers); by
// default the current directory's full host path.
DriveTable driveTable(const std::array<std::string, 26>& roots,
                      std::array<std::unique_ptr<Volume>, 26> others,
                      std::string_view workingDirectory, std::string writeDirectory = {},
                      const std::array<DriveVariable, 26>& variables = {});

// Makes the directory that the absolute DOS path `dosPath` (letter, colon,
// backslash, then the path, resolved as any DOS path is) names the run's
// current directory. On a folder drive the run is then as if started in its
// host folder, where it writes its files; on an image the run's files are
// written in the process's own current directory. False when `dosPath` is no
// such path or names no existing directory (the table is then unchanged).
bool enterCurrentDirectory(DriveTable& table, std::string_view dosPath);

}  // namespace vorna
