// Which host folder is the root of each drive letter, and which drive and
// directory the process's working directory is to DOS.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/dos/dos_path.h"

namespace vorna {

// A root as given, without a separator at its end ("/srv/bbs/" and
// "/srv/bbs" name the same root; "/" stays "/"); an empty one is the host
// root "/".
std::string normalHostRoot(std::string_view root);

// The drive whose root holds `workingDirectory` (an absolute host path; the
// longest such root wins), and the components below that root; when none
// does, the first letter from C: to Z: without a root of its own nor a
// volume of another kind (`elsewhere`), whose root is the host root; C: at
// its root when every letter has one. `roots` are normal roots, empty for a
// letter that has none.
CurrentDirectory folderCurrentDirectory(const std::array<std::string, 26>& roots,
                                      std::string_view workingDirectory,
                                      const std::array<bool, 26>& elsewhere = {});

}  // namespace vorna
