#include "platform/disk/hidden_file.h"

#include <string>
#include <vector>

#include "platform/disk/disk.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"

namespace vorna {

std::optional<HiddenFile> hiddenFileNamed(const Disk& disk, std::string_view dosPath) {
  auto where = disk.locate(dosPath);
  if (!where || where->last.empty() || hasWildcards(where->last)) return std::nullopt;
  if (auto told = where->volume->hiddenFile(where->directory, where->last)) return told;
  // A volume whose bits are its own (an image) tells no more than the
  // attribute byte, which is reason enough.
  auto search = where->volume->search(where->directory, where->last, kAttrHidden | kAttrSystem);
  auto entry = search->next();
  if (!entry || !(entry->attributes & (kAttrHidden | kAttrSystem))) return std::nullopt;
  bool hidden = entry->attributes & kAttrHidden, system = entry->attributes & kAttrSystem;
  std::string bits = hidden && system ? "hidden and system" : hidden ? "hidden" : "system";
  std::vector<std::string> path = where->directory;
  path.push_back(entry->name);
  return HiddenFile{where->volume->describe(path), "its attribute byte marks it " + bits};
}

}  // namespace vorna
