// Resolving a DOS path against the drive mapping, without touching a disk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

// Which host directory is the root of each drive, and where the process is.
struct DriveTable {
  std::array<std::string, 26> roots;  // host directory per letter A..Z, never empty
  std::array<bool, 26> mapped{};      // the letter's root was given, not the host root
  std::uint32_t emptyVariables = 0;   // one bit per letter whose variable is set but empty
  char currentDrive = 'C';            // upper-case letter
  std::vector<std::string> currentDirectory;  // components below the current drive's root
  // A host path that reaches the current directory, where paths inside it
  // start: its full path as makeDriveTable gives it, "." when the table is
  // the process's own, so that a current directory deeper than PATH_MAX
  // still answers.
  std::string currentHostDirectory;
};

// Builds the table from the VORNACHK_DRIVE_<L> values (index 0 is A; empty
// means unmapped) and the process's working directory (an absolute host path).
DriveTable makeDriveTable(const std::array<std::string, 26>& mappedRoots,
                          std::string_view workingDirectory);

// A DOS path taken apart: the drive, the directory components leading to the
// last component (as written, "." and ".." already applied), and the last
// component (empty when the path names a drive's root itself).
struct DosPath {
  char drive = 'C';
  std::vector<std::string> directories;
  std::string last;
};

// Resolves `path` (both "\" and "/" separate; a NUL ends it; blanks at the end
// of a component are ignored; ".." never leaves the root). Nothing when the
// drive letter is not A..Z.
std::optional<DosPath> resolveDosPath(const DriveTable& table, std::string_view path);

// The host path of a drive's root joined with directory components.
std::string hostPathOf(const DriveTable& table, char drive,
                       const std::vector<std::string>& components);

}  // namespace vorna
