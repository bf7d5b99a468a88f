// Small FAT images made in memory, with no tool, so that the reader's tests
// run wherever the tests run (under Wine too). A SparseImage keeps only the
// sectors written; a FatBuilder lays a volume into one at an offset; the
// free functions wrap a disk in an MBR, a VHD or a dosemu header.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fat/block_source.h"
#include "platform/fat/boot_sector.h"

namespace vorna::fat::test {

// An image whose unwritten bytes read as zeros. Reads past size() fail, as
// do reads at or after failFrom (an I/O error); shrink() cuts it, as a file
// cut while it is read.
class SparseImage : public BlockSource {
 public:
  explicit SparseImage(std::uint64_t size = 0) : size_(size) {}
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::uint64_t size() const override { return size_; }

  void write(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  void write(std::uint64_t offset, std::string_view bytes);
  void put16(std::uint64_t offset, std::uint16_t value);
  void put32(std::uint64_t offset, std::uint32_t value);
  std::vector<std::uint8_t> read(std::uint64_t offset, std::size_t length) const;
  void resize(std::uint64_t size) { size_ = size; }
  std::vector<std::uint8_t> flat() const { return read(0, static_cast<std::size_t>(size_)); }
  // The numbers of the 512-byte sectors written, ascending.
  std::vector<std::uint64_t> writtenSectors() const;

  std::uint64_t failFrom = ~std::uint64_t(0);
  std::uint64_t readCount = 0;

 private:
  std::map<std::uint64_t, std::array<std::uint8_t, 512>> sectors_;
  std::uint64_t size_;
};

struct FatLayout {
  FatType type = FatType::fat12;
  std::uint32_t clusters = 2847;
  std::uint32_t sectorsPerCluster = 1;
  std::uint32_t bytesPerSector = 512;
  std::uint16_t rootEntries = 224;  // FAT12/16 only
};

// A small volume of each type, one-sector clusters: the least that a FAT of
// that type holds, with room for a few files.
inline FatLayout smallLayoutOf(FatType type) {
  switch (type) {
    case FatType::fat12: return {FatType::fat12, 2847, 1, 512, 224};
    case FatType::fat16: return {FatType::fat16, 5000, 1, 512, 512};
    case FatType::fat32: return {FatType::fat32, 66000, 1, 512, 0};
  }
  return {};
}

// A 32-byte slot as the builder writes it.
using Slot = std::array<std::uint8_t, 32>;
// "NAME.EXT" as its two blank-padded fields.
Slot slotOf(std::string_view name, std::uint8_t attributes, std::uint32_t cluster,
            std::uint32_t size, std::uint16_t date = 0x2A21, std::uint16_t time = 0x6000);

class FatBuilder {
 public:
  static constexpr std::uint32_t kRoot = 0;

  FatBuilder(SparseImage& image, std::uint64_t offset, FatLayout layout);
  std::uint64_t volumeBytes() const { return totalSectors_ * layout_.bytesPerSector; }
  std::uint32_t rootCluster() const { return rootCluster_; }

  // A directory in `parent` (its first cluster, kRoot for the root), with
  // "." and ".."; returns its first cluster.
  std::uint32_t addDirectory(std::uint32_t parent, std::string_view name,
                             std::uint8_t attributes = 0x10);
  // A file whose bytes lie in `clusters` (consecutive free ones when empty);
  // returns its first cluster.
  std::uint32_t addFile(std::uint32_t directory, std::string_view name, std::string_view bytes,
                        std::uint8_t attributes = 0x20, std::vector<std::uint32_t> clusters = {});
  // A slot as given: a long-name piece, a deleted entry, a label, a damaged entry.
  void addSlot(std::uint32_t directory, const Slot& slot);
  // The next free clusters, chained; returns them.
  std::vector<std::uint32_t> allocate(std::size_t count);
  void chain(const std::vector<std::uint32_t>& clusters);
  void setFat(std::uint32_t cluster, std::uint32_t value);
  std::uint64_t clusterOffset(std::uint32_t cluster) const;
  std::uint64_t bootSectorOffset() const { return offset_; }
  std::uint32_t endOfChain() const;

 private:
  struct Directory {
    std::vector<std::uint32_t> clusters;  // empty: the FAT12/16 root area
    std::uint32_t nextSlot = 0;
  };
  std::uint64_t slotOffset(Directory& directory);

  SparseImage& image_;
  std::uint64_t offset_;
  FatLayout layout_;
  std::uint32_t reserved_, sectorsPerFat_, rootSectors_;
  std::uint64_t totalSectors_;
  std::uint32_t rootCluster_ = 0;
  std::uint32_t nextFree_ = 2;
  std::map<std::uint32_t, Directory> directories_;
};

struct PartitionEntry {
  std::uint8_t type = 0x06;
  std::uint32_t firstSector = 0;
  std::uint32_t sectors = 0;
};
// The MBR at sector 0: up to four entries (type 0 leaves a slot empty).
void writeMbr(SparseImage& disk, const std::vector<PartitionEntry>& entries);
// An extended partition's chain: one table per logical drive, at the drive's
// `firstSector` minus `gap`; `firstSector`s are absolute.
void writeLogicalChain(SparseImage& disk, std::uint32_t extendedStart,
                       const std::vector<PartitionEntry>& drives, std::uint32_t gap = 63);

SparseImage fixedVhd(const SparseImage& disk);
// Blocks without a written sector are left unallocated.
SparseImage dynamicVhd(const SparseImage& disk, std::uint32_t blockBytes = 65536);
// Where dynamicVhd puts its block table.
inline constexpr std::uint64_t kDynamicVhdTableOffset = 1536;
SparseImage dosemuImage(const SparseImage& disk, std::uint32_t headerEnd = 128);

}  // namespace vorna::fat::test
