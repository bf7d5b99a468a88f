// DOS paths turned into host paths: drive mapping, then a case-insensitive
// walk down the directories.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace vorna {

// The drive table of this process, built once from the environment.
const DriveTable& driveTable();

// The host directory holding a DOS path's last component, and that component
// (possibly a pattern), or nothing when a directory on the way is missing.
struct HostLocation {
  std::string directory;  // host path of the directory to search
  std::string last;       // the last component as written; empty: the directory itself
};
std::optional<HostLocation> locate(std::string_view dosPath);

// The host path of the first regular file that a DOS path names, for opening.
std::optional<std::string> hostFileFor(std::string_view dosPath);

}  // namespace vorna
