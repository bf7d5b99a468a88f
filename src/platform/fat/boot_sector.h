// The boot sector's parameter block, checked before any value is used, and
// the layout of the volume that follows from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vorna::fat {

// Told apart by the count of clusters alone, as DOS does, never by the label.
enum class FatType { fat12, fat16, fat32 };

struct Geometry {
  FatType type = FatType::fat12;
  std::uint32_t bytesPerSector = 0;     // 512, 1024, 2048 or 4096
  std::uint32_t sectorsPerCluster = 0;  // a power of two
  std::uint64_t totalSectors = 0;
  std::uint64_t fatSector = 0;          // first sector of the FAT in use
  std::uint64_t rootAreaSector = 0;     // FAT12/16: the fixed root area
  std::uint32_t rootAreaEntries = 0;    // FAT12/16: its slots (0 on FAT32)
  std::uint64_t firstDataSector = 0;    // cluster 2 begins here
  std::uint32_t clusterCount = 0;       // clusters 2 .. clusterCount + 1 exist
  std::uint32_t rootCluster = 0;        // FAT32: the root directory's chain

  std::uint32_t bytesPerCluster() const { return bytesPerSector * sectorsPerCluster; }
  bool holdsCluster(std::uint32_t cluster) const {
    return cluster >= 2 && cluster - 2 < clusterCount;
  }
  // The cluster that names a directory: its first, and for the root (which
  // the ".." of a first-level directory stores as 0) FAT32's root cluster, or
  // 0 for the FAT12/16 root area.
  std::uint32_t directoryKey(std::uint32_t firstCluster) const {
    return firstCluster == 0 ? rootCluster : firstCluster;
  }
  std::uint64_t clusterSector(std::uint32_t cluster) const {
    return firstDataSector + std::uint64_t(cluster - 2) * sectorsPerCluster;
  }
};

struct BootSectorCheck {
  std::optional<Geometry> geometry;
  std::string problem;  // what is wrong, when there is no geometry
};

// Reads the parameter block of a boot sector (at least its first 512 bytes)
// of a volume `volumeBytes` long.
BootSectorCheck readBootSector(std::span<const std::uint8_t> sector, std::uint64_t volumeBytes);

// Whether the sector begins as a FAT boot sector does (a jump, then sound
// values), to tell a volume at the start of an image from a partition table.
bool looksLikeBootSector(std::span<const std::uint8_t> sector);

}  // namespace vorna::fat
