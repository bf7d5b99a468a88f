#include "platform/fat/boot_sector.h"

#include "platform/fat/bytes.h"
#include "platform/fat/on_disk.h"

namespace vorna::fat {
namespace {

using bytes::le16;
using bytes::le32;
using namespace on_disk;

// The type follows from the count of data clusters alone, as DOS reckons it:
// fewer than 4085 clusters is FAT12, fewer than 65525 FAT16, else FAT32. The
// bounds are those of the entry widths (12 bits number 4096 values, less the
// two reserved entries and the marks of bad and last clusters), with a margin
// DOS kept. Some readers compare the highest cluster number (the count plus
// one) against the same bounds and so differ by one at the edge; this one
// reads as DOS did.
constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;
// FAT32 keeps 28 bits of a cluster number; the top values mark bad and last clusters.
constexpr std::uint32_t kMaxFat32Clusters = 0x0FFFFFF5;

bool isPowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

struct Fields {
  std::uint32_t bytesPerSector, sectorsPerCluster, reserved, fatCount, rootEntries;
  std::uint64_t totalSectors, sectorsPerFat;
  std::uint32_t rootCluster;
  std::uint16_t extendedFlags;
};

Fields fieldsOf(std::span<const std::uint8_t> s) {
  Fields f;
  f.bytesPerSector = le16(s, BPB_BytsPerSec);
  f.sectorsPerCluster = s[BPB_SecPerClus];
  f.reserved = le16(s, BPB_RsvdSecCnt);
  f.fatCount = s[BPB_NumFATs];
  f.rootEntries = le16(s, BPB_RootEntCnt);
  f.totalSectors = le16(s, BPB_TotSec16) != 0 ? le16(s, BPB_TotSec16) : le32(s, BPB_TotSec32);
  f.sectorsPerFat = le16(s, BPB_FATSz16) != 0 ? le16(s, BPB_FATSz16) : le32(s, BPB_FATSz32);
  f.rootCluster = le32(s, BPB_RootClus);
  f.extendedFlags = le16(s, BPB_ExtFlags);
  return f;
}

// The first value that cannot stand, or empty.
std::string unsoundValue(const Fields& f) {
  if (f.bytesPerSector < 512 || f.bytesPerSector > 4096 || !isPowerOfTwo(f.bytesPerSector))
    return "its sector size " + std::to_string(f.bytesPerSector) + " is not 512, 1024, 2048 or 4096";
  // Zero is no power of two here, so this also keeps the later division by sectors per cluster
  // from dividing by zero.
  if (!isPowerOfTwo(f.sectorsPerCluster))
    return "its sectors per cluster " + std::to_string(f.sectorsPerCluster) + " is not a power of two";
  if (f.reserved == 0) return "it has no reserved sectors";
  if (f.fatCount == 0) return "it has no FAT";
  if (f.sectorsPerFat == 0) return "its FAT has no sectors";
  if (f.totalSectors == 0) return "its volume has no sectors";
  return {};
}

// Two entries more than there are clusters, since numbering starts at 2. FAT12 packs an entry into
// 12 bits, rounded up to a whole byte: 3 clusters give 5 entries, and (15 + 1) / 2 = 8 bytes.
std::uint64_t fatBytesNeeded(FatType type, std::uint32_t clusters) {
  std::uint64_t entries = std::uint64_t(clusters) + 2;
  switch (type) {
    case FatType::fat12: return (entries * 3 + 1) / 2;
    case FatType::fat16: return entries * 2;
    case FatType::fat32: return entries * 4;
  }
  return 0;
}

}  // namespace

BootSectorCheck readBootSector(std::span<const std::uint8_t> sector, std::uint64_t volumeBytes) {
  if (sector.size() < kBootSectorBytes) return {std::nullopt, "the boot sector is cut short"};
  Fields f = fieldsOf(sector);
  if (std::string why = unsoundValue(f); !why.empty())
    return {std::nullopt, "the boot sector is unsound: " + why};

  std::uint64_t rootAreaSectors =
      (std::uint64_t(f.rootEntries) * kDirEntryBytes + f.bytesPerSector - 1) / f.bytesPerSector;
  std::uint64_t fatSectors = std::uint64_t(f.fatCount) * f.sectorsPerFat;
  std::uint64_t firstData = f.reserved + fatSectors + rootAreaSectors;
  if (firstData >= f.totalSectors)
    return {std::nullopt, "the boot sector is unsound: its FATs and root area fill the volume"};
  std::uint64_t clusters = (f.totalSectors - firstData) / f.sectorsPerCluster;
  if (clusters == 0) return {std::nullopt, "the boot sector is unsound: the volume has no cluster"};
  if (clusters > kMaxFat32Clusters)
    return {std::nullopt, "the boot sector is unsound: more clusters than FAT32 can number"};

  Geometry g;
  g.type = clusters <= kMaxFat12Clusters   ? FatType::fat12
           : clusters <= kMaxFat16Clusters ? FatType::fat16
                                           : FatType::fat32;
  g.bytesPerSector = f.bytesPerSector;
  g.sectorsPerCluster = f.sectorsPerCluster;
  g.totalSectors = f.totalSectors;
  g.clusterCount = static_cast<std::uint32_t>(clusters);
  g.firstDataSector = firstData;
  g.fatSector = f.reserved;
  if (fatBytesNeeded(g.type, g.clusterCount) > f.sectorsPerFat * f.bytesPerSector)
    return {std::nullopt, "the boot sector is unsound: its FAT is too small for its clusters"};
  if (g.type == FatType::fat32) {
    // With mirroring off (bit 7), bits 0-3 name the one FAT in use.
    std::uint32_t active = f.extendedFlags & 0x80 ? f.extendedFlags & 0x0F : 0;
    if (active < f.fatCount) g.fatSector += std::uint64_t(active) * f.sectorsPerFat;
    g.rootCluster = f.rootCluster;
    if (!g.holdsCluster(g.rootCluster))
      return {std::nullopt, "the boot sector is unsound: its root directory cluster " +
                                std::to_string(g.rootCluster) + " lies outside the volume"};
  } else {
    g.rootAreaSector = f.reserved + fatSectors;
    g.rootAreaEntries = f.rootEntries;
  }
  if (f.totalSectors > volumeBytes / f.bytesPerSector)
    return {std::nullopt, "the file is shorter than its volume (" + std::to_string(volumeBytes) +
                              " bytes of " + std::to_string(f.totalSectors * f.bytesPerSector) +
                              ")"};
  return {g, {}};
}

bool looksLikeBootSector(std::span<const std::uint8_t> sector) {
  if (sector.size() < kBootSectorBytes) return false;
  bool jumps = (sector[BS_JmpBoot] == 0xEB && sector[BS_JmpBoot + 2] == 0x90) ||
               sector[BS_JmpBoot] == 0xE9;
  return jumps && unsoundValue(fieldsOf(sector)).empty();
}

}  // namespace vorna::fat
