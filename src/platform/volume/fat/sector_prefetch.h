// The sectors that the image walk will read next, read ahead of it by
// helper threads with reads of their own: the walk names them (the first
// sector of each subdirectory it has still to enter) as soon as it knows
// them, and the reader's cache takes a sector from here when a helper has
// read it. A read that failed, or one that no helper has begun, is left to
// the walk's own read, so the walk meets every failure where it would have
// met it alone, and its output is that of a walk without helpers. Once a
// helper has found a sector that the system's cache does not hold (a read
// that would wait for the disk), the sectors asked for are also named to
// the system at once, so that the disk is asked for many of them together. Its
// memory is fixed: kSlots sectors, each sector in one of the kProbes slots
// from the one its number hashes to; a sector that finds them all busy is
// not read ahead.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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
  // Whether a sector was found outside the system's cache: the image is not
  // all there, and what will be read is best named to the system early.
  bool cold() const { return cold_.load(std::memory_order_relaxed); }

 private:
  enum State : int { kFree, kQueued, kReading, kReady, kFailed };
  struct Slot {
    std::atomic<int> state = kFree;
    std::uint64_t sector = 0;  // written by the walk while the slot is free
  };

  void help();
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
  static constexpr int kSpins = 50;
  // A walk that finds a sector still being read waits a few microseconds
  // for it (this many pauses), then reads it itself (the system then waits
  // for the same read).
  static constexpr int kWaitTurns = 256;
  // The slots queued for the helpers, oldest first (a ring); under lock_,
  // its length also in queued_ for helpers that look without the lock.
  std::mutex lock_;
  std::condition_variable wake_;
  std::array<std::size_t, kSlots> queue_{};
  std::size_t queueHead_ = 0;
  std::size_t queueLength_ = 0;
  std::atomic<std::size_t> queued_ = 0;
  std::atomic<bool> cold_ = false;
  int sleepers_ = 0;  // helpers waiting on wake_
  std::atomic<bool> stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace vorna
