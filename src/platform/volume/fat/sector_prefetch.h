// The sectors that the image walk will read next, read ahead of it by
// helper threads with reads of their own: the walk names them (the first
// sector of each subdirectory it has still to enter) as soon as it knows
// them, and the reader's cache takes a sector from here when a helper has
// read it. A read that failed, or one that no helper has begun, is left to
// the walk's own read, so the walk meets every failure where it would have
// met it alone, and its output is that of a walk without helpers. Its
// memory is fixed: kSlots sectors, each sector in one of the kProbes slots
// from the one its number hashes to; a sector that finds them all busy is
// not read ahead. The walk never waits for a helper: on a busy machine a
// helper may lose its processor for a whole time slice at any point, so the
// walk takes no lock that a helper holds and reads a sector itself when no
// helper has finished it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "platform/fat/block_source.h"
#include "platform/fat/sector_cache.h"

namespace vorna {

class SectorPrefetch final : public fat::SectorSupply {
 public:
  static constexpr std::size_t kSlots = 512;
  static constexpr std::size_t kProbes = 8;

  // `helpers` threads read from `source`, which must read in parallel.
  SectorPrefetch(fat::BlockSource& source, std::uint32_t sectorSize, unsigned helpers);
  SectorPrefetch(const SectorPrefetch&) = delete;
  SectorPrefetch& operator=(const SectorPrefetch&) = delete;
  // Stops the helpers and waits for them.
  ~SectorPrefetch();

  // The sectors to read ahead, in the order in which the walk will want them.
  void ask(std::span<const std::uint64_t> sectors);
  bool take(std::uint64_t sector, std::span<std::uint8_t> out) override;
  // Whether the helpers have found sectors outside the system's cache, as
  // many as fat::SectorCache::imageNotInMemory counts: the image is not
  // all there, and what will be read is best named to the system early.
  bool cold() const {
    return uncachedReads_.load(std::memory_order_relaxed) >= fat::SectorCache::kUncachedReads;
  }

 private:
  enum State : int { kFree, kQueued, kReading, kReady, kFailed };
  struct Slot {
    std::atomic<int> state = kFree;
    std::uint64_t sector = 0;  // written by the walk while the slot is free
  };

  void help();
  // Reads the slot's sector, unless the walk has taken the slot back.
  void readInto(std::size_t index);
  static constexpr std::size_t kNoSlot = ~std::size_t(0);
  // The slot that holds `sector` (asked for and not yet taken), or kNoSlot.
  std::size_t slotHolding(std::uint64_t sector) const;
  // A slot queued for `sector`, or kNoSlot.
  std::size_t claimFor(std::uint64_t sector);
  // Directories begin on cluster boundaries, so their first sectors share
  // their low bits: the slot comes from all of the number's bits.
  static std::size_t homeOf(std::uint64_t sector) {
    return std::size_t((sector * 0x9E3779B97F4A7C15u) >> 32) % kSlots;
  }
  std::span<std::uint8_t> bytesOf(std::size_t slot) {
    return std::span<std::uint8_t>(bytes_).subspan(slot * sectorSize_, sectorSize_);
  }

  fat::BlockSource& source_;
  const std::uint32_t sectorSize_;
  std::vector<std::uint8_t> bytes_;  // kSlots sectors
  std::array<Slot, kSlots> slots_;
  // The slots queued for the helpers, oldest first: a ring that the walk
  // alone adds to (at tail_) and the helpers take from (at head_), so that
  // neither ever waits for the other. A slot may stand in it more than once,
  // or after it was taken back; a helper then finds it no longer queued.
  std::array<std::atomic<std::uint32_t>, kSlots> queue_{};
  std::atomic<std::size_t> head_ = 0;
  std::atomic<std::size_t> tail_ = 0;
  // Changed whenever there is something new for a sleeping helper to see
  // (slots queued, or the end); helpers with nothing to read sleep on it.
  std::atomic<std::uint32_t> signal_ = 0;
  std::atomic<unsigned> sleepers_ = 0;
  std::atomic<std::uint32_t> uncachedReads_ = 0;
  static constexpr int kSpins = 50;
  std::atomic<bool> stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace vorna
