#include "platform/disk/hidden_file.h"

#include "platform/disk/disk.h"
#include "platform/dos/dos_name.h"

namespace vorna {

std::optional<HiddenFile> hiddenFileNamed(const Disk& disk, std::string_view dosPath) {
  auto where = disk.locate(dosPath);
  if (!where || where->last.empty() || hasWildcards(where->last)) return std::nullopt;
  return where->volume->hiddenFile(where->directory, where->last);
}

}  // namespace vorna
