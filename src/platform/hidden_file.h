// Why DOS does not see a file that the host shows: a user who finds it with
// ls cannot guess that its DOS bits hide it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

class Disk;

struct HiddenFile {
  std::string hostPath;
  std::string why;  // "its user.DOSATTRIB marks it hidden", and so on
};

// The first regular file that the DOS path names and that DOS sees as hidden
// or system, and why; nothing when there is none.
std::optional<HiddenFile> hiddenFileNamed(const Disk& disk, std::string_view dosPath);

}  // namespace vorna
