// Resolving a DOS path against the current drive and directory, without
// touching a disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

// Where a run is: its current drive, and its current directory on that drive
// as the components below the drive's root. Every other drive's current
// directory is its root.
struct CurrentDirectory {
  char drive = 'C';  // upper-case letter
  std::vector<std::string> components;
};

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
std::optional<DosPath> resolveDosPath(const CurrentDirectory& current, std::string_view path);

}  // namespace vorna
