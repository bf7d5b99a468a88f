/*
 * Mounting reads the first 512 bytes, has them turned into a geometry checked against the source's
 * size, and builds a Volume only when that succeeds. The readers handed out afterwards work on
 * that Volume, so it must outlive them. Directories are compared by a key that gives the root a
 * single number.
 */
#include "platform/fat/volume.h"

#include <algorithm>
#include <array>

namespace vorna::fat {

MountResult Volume::mount(BlockSource& source) {
  std::array<std::uint8_t, 512> boot;
  if (source.size() < boot.size()) return {nullptr, "the volume is too short for a boot sector"};
  if (!source.readAt(0, boot)) return {nullptr, "the boot sector cannot be read"};
  BootSectorCheck check = readBootSector(boot, source.size());
  if (!check.geometry) return {nullptr, check.problem};
  return {std::unique_ptr<Volume>(new Volume(source, *check.geometry)), {}};
}

// The FAT table is built over the cache, and members are initialized in declaration order, so
// cache_ must stay declared before fat_.
Volume::Volume(BlockSource& source, const Geometry& geometry)
    : source_(source),
      geometry_(geometry),
      cache_(source, geometry.bytesPerSector),
      fat_(cache_, geometry_) {}

std::uint32_t Volume::directoryKey(std::uint32_t firstCluster) const {
  return firstCluster == 0 ? geometry_.rootCluster : firstCluster;
}

DirectoryReader Volume::openDirectory(std::uint32_t firstCluster,
                                      std::span<const std::uint32_t> ancestors) {
  std::uint32_t key = directoryKey(firstCluster);
  // Both sides go through directoryKey, so an ancestor passed as 0 also matches a link that names
  // the root by its cluster number.
  if (std::any_of(ancestors.begin(), ancestors.end(),
                  [&](std::uint32_t a) { return directoryKey(a) == key; }))
    return DirectoryReader(*this, Status::damaged,
                           "the directory at cluster " + std::to_string(firstCluster) +
                               " holds itself or one of its ancestors");
  return DirectoryReader(*this, key);
}

FileReader Volume::openFile(std::uint32_t firstCluster, std::uint32_t size) {
  return FileReader(*this, firstCluster, size);
}

// Slots with content lie in stored bytes; a sound tree reads each of them
// once, and at most one more slot per directory (an empty one that ends it).
std::uint64_t Volume::slotCapacity() const {
  // A slot takes 32 bytes, so a 4096-byte cluster has room for 128; the cast makes the product 64
  // bits wide.
  std::uint64_t room = geometry_.rootAreaEntries +
                       std::uint64_t(geometry_.clusterCount) * (geometry_.bytesPerCluster() / 32);
  // With 65536 stored bytes the second bound is 2 * 2048 + 2 = 4098 slots.
  return std::min(room, 2 * (source_.storedBytes() / 32) + 2);
}

}  // namespace vorna::fat
