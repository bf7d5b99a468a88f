/*
 * Holds what every kind of volume shares: the matching of a directory name, built on
 * isDirectoryNamed and search, and the default answers that a kind overrides when it knows more.
 */
#include "platform/volume/volume.h"

namespace vorna {

std::string Volume::describe(VolumePath path) const {
  if (path.empty()) return std::string(1, '\\');  // (a "\\" literal trips a GCC 12 false -Wrestrict)
  std::string shown;
  for (const std::string& name : path) shown.append(1, '\\').append(name);
  return shown;
}

std::optional<std::string> Volume::directoryNamed(VolumePath parent,
                                                  const std::string& name) const {
  if (isDirectoryNamed(parent, name)) return name;
  if (failures_.held()) return std::nullopt;  // for the caller to take
  auto search = this->search(parent, name, kAttrHidden | kAttrSystem | kAttrDirectory);
  std::optional<std::string> found;
  while (auto hit = search->next()) {
    // The mask adds directories to the plain files and does not shut those out, so a file of a
    // matching name is skipped here.
    if (!(hit->attributes & kAttrDirectory)) continue;
    found = std::move(hit->name);
    break;
  }
  // The search reads on past a failure, so a match found after one may not be the first, and it is
  // dropped.
  failures_.note(search->takeFailure());
  if (failures_.held()) return std::nullopt;
  return found;
}

std::optional<HiddenFile> Volume::hiddenFile(VolumePath, std::string_view) const {
  return std::nullopt;
}

std::optional<std::string> Volume::hostFolderOf(VolumePath) const { return std::nullopt; }

void Volume::setCurrentDirectory(std::vector<std::string>, std::string) {}

}  // namespace vorna
