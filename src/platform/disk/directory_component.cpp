/*
 * Finds one directory inside a parent, first by its exact name, then by a search whose first
 * directory wins; a failure at either step gives nothing.
 */
#include "platform/disk/directory_component.h"

#include "platform/dos/dos_attributes.h"

namespace vorna {

std::optional<std::string> directoryNamed(const Volume& volume, VolumePath parent,
                                          const std::string& name,
                                          std::optional<VolumeFailure>& failure) {
  if (volume.isDirectoryNamed(parent, name, failure)) return name;
  if (failure) return std::nullopt;
  auto search = volume.search(parent, name, kAttrHidden | kAttrSystem | kAttrDirectory);
  std::optional<std::string> found;
  while (auto hit = search->next()) {
    if (!(hit->attributes & kAttrDirectory)) continue;
    found = std::move(hit->name);
    break;
  }
  // The loop ends alike when the entries run out and when the volume fails; only this tells the
  // two apart.
  failure = search->takeFailure();
  if (failure) return std::nullopt;
  return found;
}

}  // namespace vorna
