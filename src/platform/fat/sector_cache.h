// A fixed set of the volume's sectors, so that reading the FAT and the
// directories costs memory that no image size or stored value changes:
// kSlots sectors of at most 4096 bytes, each sector in the one slot that its
// number maps to. A miss reads ahead when the misses run forward through
// the volume, as they do where DOS laid directories and the FAT out one
// after another: the window doubles with each miss that lands just past
// the last read, up to kMaxWindow sectors, and falls back to one sector at a
// miss elsewhere (a directory on its own far away costs one sector's read).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fat/block_source.h"

namespace vorna::fat {

// Sectors that were read ahead of need elsewhere (on other threads).
class SectorSupply {
 public:
  // Copies the sector's bytes into `out` when they are at hand; false when
  // they are not (the caller then reads them itself).
  virtual bool take(std::uint64_t sector, std::span<std::uint8_t> out) = 0;

 protected:
  ~SectorSupply() = default;
};

class SectorCache {
 public:
  static constexpr std::size_t kSlots = 256;
  static constexpr std::uint32_t kMaxWindowBytes = 64 * 1024;

  // `sectors`: how many sectors the volume has; no read goes past them.
  SectorCache(BlockSource& source, std::uint32_t sectorSize, std::uint64_t sectors);
  SectorCache(const SectorCache&) = delete;
  SectorCache& operator=(const SectorCache&) = delete;

  // The sector's bytes, valid until the next call that fills a slot (see
  // fills()); empty when it cannot be read.
  std::span<const std::uint8_t> sector(std::uint64_t number) {
    std::size_t slot = number % kSlots;
    if (numbers_[slot] == number) return slotBytes(slot);
    return miss(number);
  }
  // How many times a slot was filled: a sector's bytes that were had when
  // this was n are still there while it is n.
  std::uint64_t fills() const { return fills_; }
  BlockSource& source() { return source_; }
  // A sector read one at a time is taken from `supply` first when it has
  // it; nullptr: none.
  void setSupply(SectorSupply* supply) { supply_ = supply; }
  // Whether kUncachedReads reads have found bytes that the system's cache
  // did not hold: the image is not all in memory, and what will be read
  // next is best named to the system early (BlockSource::adviseWillRead).
  // The first kUncachedReads reads, then one in kAskEvery, ask the source
  // for the bytes at hand (while they are there, that is the read's one
  // call), until the source cannot tell or this is known. A few pages that
  // the system was moving or had dropped do not count, so a walk of an
  // image in memory names no sectors.
  bool imageNotInMemory() const { return uncachedReads_ >= kUncachedReads; }
  static constexpr std::uint32_t kUncachedReads = 8;
  static constexpr std::uint32_t kAskEvery = 64;

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t(0);
  // The runs of reads that the cache follows at once (a directory's sectors
  // and the FAT's, read by turns).
  static constexpr std::size_t kStreams = 4;
  struct Stream {
    std::uint64_t end = kNone;  // the sector after the last one read
    std::uint32_t window = 1;   // sectors the next read in the run takes
    std::uint64_t lastUse = 0;
  };

  std::span<std::uint8_t> slotBytes(std::size_t slot) {
    return slots_.subspan(slot * sectorSize_, sectorSize_);
  }
  std::span<const std::uint8_t> miss(std::uint64_t number);
  std::uint32_t windowFor(std::uint64_t number);
  bool fill(std::uint64_t first, std::uint32_t count);
  bool read(std::uint64_t offset, std::span<std::uint8_t> out);
  bool takeFromSupply(std::uint64_t number);

  BlockSource& source_;
  SectorSupply* supply_ = nullptr;
  std::uint32_t sectorSize_;
  std::uint64_t sectors_;
  std::uint32_t maxWindow_;
  // The slots begin on a page boundary, where the system copies a read
  // fastest (a walk's time goes mostly to that copying).
  static constexpr std::size_t kAlignment = 4096;
  std::vector<std::uint8_t> bytes_;  // the slots and room to align them, allocated once
  std::span<std::uint8_t> slots_;    // kSlots * sectorSize_ of bytes_, aligned
  std::array<std::uint64_t, kSlots> numbers_;
  std::array<Stream, kStreams> streams_{};
  std::uint64_t clock_ = 0;
  std::uint64_t fills_ = 0;
  bool probing_ = true;
  std::uint64_t reads_ = 0;
  std::uint32_t uncachedReads_ = 0;
};

}  // namespace vorna::fat
