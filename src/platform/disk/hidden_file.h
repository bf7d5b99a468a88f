// Why DOS does not see a file that the host shows: a user who finds it with
// ls cannot guess that its DOS bits hide it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/volume/volume.h"

namespace vorna {

class Disk;

// The first regular file that the DOS path names and that DOS sees as hidden
// or system, and why; nothing when there is none. Where the volume tells no
// more (an image, whose bits are its own), the attribute byte is the reason.
std::optional<HiddenFile> hiddenFileNamed(const Disk& disk, std::string_view dosPath);

}  // namespace vorna
