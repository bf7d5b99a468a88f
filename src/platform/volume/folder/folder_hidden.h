// Why DOS does not see a file that a host folder shows: a user who finds it
// with ls cannot guess that its DOS bits hide it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/volume/volume.h"

namespace vorna {

// The first regular file of the host folder `directory`, in search order,
// that matches `pattern` and that DOS sees as hidden or system, and why;
// nothing when there is none.
std::optional<HiddenFile> hiddenFolderFile(const std::string& directory, std::string_view pattern);

}  // namespace vorna
