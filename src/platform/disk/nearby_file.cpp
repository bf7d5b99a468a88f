/*
 * Looks for a name in the root of the current drive, then in the directories just below it,
 * skipping the current one. nearbyFile runs the search, holdsFile tests one directory and add
 * records a hit, so the root, when it holds the file, comes first.
 */
#include "platform/disk/nearby_file.h"

#include "platform/disk/disk.h"
#include "platform/dos/dos_attributes.h"

namespace vorna {
namespace {

// A regular file that DOS sees (no hidden or system bit) matches `name`.
bool holdsFile(const Volume& volume, VolumePath directory, std::string_view name) {
  auto search = volume.search(directory, name, 0);
  auto entry = search->next();
  return entry && !(entry->attributes & kAttrDirectory);
}

void add(NearbyFile& found, const Volume& volume, char drive, std::vector<std::string> path) {
  // With five hits, three are named and `more` ends at 2.
  if (found.directories.size() == kNamedAtMost) {
    ++found.more;
    return;
  }
  if (found.directories.empty()) found.firstHostFolder = volume.hostFolderOf(path);
  std::string text(1, drive);
  text += ":\\";
  if (!path.empty()) text += path.front();
  found.directories.push_back(std::move(text));
}

}  // namespace

NearbyFile nearbyFile(const Disk& disk, std::string_view name) {
  NearbyFile found;
  const CurrentDirectory& current = disk.drives().current;
  const Volume& volume = disk.drives().volume(current.drive);
  if (!current.components.empty() && holdsFile(volume, {}, name))
    add(found, volume, current.drive, {});
  auto subdirectories = volume.search({}, "*.*", kAttrDirectory);
  while (auto entry = subdirectories->next()) {
    if (!(entry->attributes & kAttrDirectory)) continue;
    std::vector<std::string> path{entry->name};
    // Whole paths are compared, so a current directory of A\B does not leave out A.
    if (current.components == path) continue;
    if (holdsFile(volume, path, name)) add(found, volume, current.drive, std::move(path));
  }
  return found;
}

}  // namespace vorna
