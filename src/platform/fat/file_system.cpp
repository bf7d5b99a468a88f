#include "platform/fat/file_system.h"

#include <algorithm>
#include <array>

namespace vorna::fat {

MountResult FileSystem::mount(BlockSource& source) {
  std::array<std::uint8_t, on_disk::kBootSectorBytes> boot;
  if (source.size() < boot.size()) return {nullptr, "the volume is too short for a boot sector"};
  if (!source.readAt(0, boot)) return {nullptr, "the boot sector cannot be read"};
  BootSectorCheck check = readBootSector(boot, source.size());
  if (!check.geometry) return {nullptr, check.problem};
  return {std::unique_ptr<FileSystem>(new FileSystem(source, *check.geometry)), {}};
}

// Slots with content lie in stored bytes; a sound tree reads each of them
// once, and at most one more slot per directory (an empty one that ends it).
std::uint64_t FileSystem::slotCapacity() const {
  const Geometry& g = storage_.geometry;
  std::uint64_t slotBytes = on_disk::kDirEntryBytes;
  std::uint64_t room =
      g.rootAreaEntries + std::uint64_t(g.clusterCount) * (g.bytesPerCluster() / slotBytes);
  return std::min(room, 2 * (storage_.source.storedBytes() / slotBytes) + 2);
}

}  // namespace vorna::fat
