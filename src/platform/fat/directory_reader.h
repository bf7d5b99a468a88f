// The entries of one directory in the order in which they stand, as DOS's
// directory search gave them: the FAT12/16 root area, or a cluster chain,
// checked ahead of the reading (checked_chain.h), so that no entry comes
// twice round a loop. The cache is asked once per sector, and the chain's
// FAT entries only when the directory goes on past a cluster.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/fat/checked_chain.h"
#include "platform/fat/directory_entry.h"
#include "platform/fat/status.h"
#include "platform/fat/storage.h"

namespace vorna::fat {

class DirectoryReader {
 public:
  // The directory whose first cluster is `firstCluster` (0: the root, as the
  // ".." of a first-level directory stores it). `ancestors` are the first
  // clusters of the directories that hold it, from the root down to its
  // parent: a directory that is one of them (a directory holding itself or
  // an ancestor) reads as damaged at once, so that no walk goes round.
  static DirectoryReader open(Storage& storage, std::uint32_t firstCluster,
                              std::span<const std::uint32_t> ancestors);

  // ok: `entry` is the next one; end: the directory is over (and stays so);
  // damaged or readFailed: the directory cannot be read on (and stays so).
  Status next(EntrySlot& entry) {
    // The slots left in the sector at hand are read here, inline, as a walk
    // reads every slot of the volume; anything else goes the longer way.
    while (stopped_ == Status::ok && slotInSector_ < slotsPerSector_ &&
           storage_->cache.fills() == fillsSeen_ &&
           (!inRootArea_ || slotInCluster_ < storage_->geometry.rootAreaEntries)) {
      if (std::optional<Status> taken = takeSlot(entry)) return *taken;
    }
    return nextFromAnySector(entry);
  }
  Status next(Entry& entry);
  // Every entry left, in order, each given to `visit` where it stands (an
  // EntryView valid during the call); returns what next() would have ended
  // with. A walk that reads every slot pays here for no more than the look
  // at each slot: `visit` must not read the volume, whose cache holds them.
  template <typename Visit>
  Status forEachEntry(Visit&& visit) {
    bool fat32 = storage_->geometry.type == FatType::fat32;
    for (;;) {
      if (Status s = sectorAtHand(); s != Status::ok) return s;
      std::uint32_t first = slotInSector_;
      std::uint32_t last = slotsPerSector_;
      // The root area may end inside a sector.
      if (inRootArea_)
        last = std::min(last, first + storage_->geometry.rootAreaEntries - slotInCluster_);
      for (std::uint32_t i = first; i < last; ++i) {
        std::span<const std::uint8_t, on_disk::kDirEntryBytes> slot(
            sector_.data() + std::size_t(i) * on_disk::kDirEntryBytes, on_disk::kDirEntryBytes);
        SlotKind kind = slotKind(slot);
        if (kind == SlotKind::entry) visit(EntryView(slot, fat32));
        if (kind == SlotKind::endOfDirectory) {
          passSlots(i + 1 - first);
          return stop(Status::end);
        }
      }
      passSlots(last - first);
    }
  }
  // How the directory is damaged, after damaged.
  const std::string& problem() const { return problem_; }
  // The 32-byte slots read so far, passed-over ones included.
  std::uint64_t slotsRead() const { return slotsRead_; }

 private:
  // `key`: 0 for the FAT12/16 root area, else a chain's first cluster.
  DirectoryReader(Storage& storage, std::uint32_t key);
  DirectoryReader(Storage& storage, Status stopped, std::string problem);
  Status nextFromAnySector(EntrySlot& entry);
  // Makes sector_ the sector of the next slot: ok, or how the directory stopped.
  Status sectorAtHand();
  void passSlots(std::uint32_t count) {
    slotInSector_ += count;
    slotInCluster_ += count;
    slotsRead_ += count;
  }
  // Takes the slot at hand in the sector: ok with `entry`, end at the mark
  // that ends the directory, nothing for a free or passed-over slot.
  std::optional<Status> takeSlot(EntrySlot& entry) {
    std::span<const std::uint8_t, on_disk::kDirEntryBytes> slot(
        sector_.data() + std::size_t(slotInSector_) * on_disk::kDirEntryBytes,
        on_disk::kDirEntryBytes);
    ++slotInSector_;
    ++slotInCluster_;
    ++slotsRead_;
    switch (slotKind(slot)) {
      case SlotKind::entry:
        entry = EntrySlot(slot, storage_->geometry.type);
        return Status::ok;
      case SlotKind::endOfDirectory: return stop(Status::end);
      case SlotKind::free:
      case SlotKind::passedOver: break;
    }
    return std::nullopt;
  }
  Status stop(Status status);
  // The sector of the next slot, moving along the chain when a cluster is done.
  Status moveToSlot(std::uint64_t& sector);

  Storage* storage_;
  std::uint32_t slotsPerSector_ = 0;
  bool inRootArea_ = false;
  CheckedChain chain_;
  std::uint32_t slotInCluster_ = 0;  // or, in the root area, the slot's number
  std::uint64_t slotsRead_ = 0;
  // The sector under the next slots, as the cache gave it when its fill
  // count was fillsSeen_ (the bytes stay while it is), and the next slot's
  // place in it; slotsPerSector_ when the next slot needs another sector.
  std::span<const std::uint8_t> sector_;
  std::uint64_t fillsSeen_ = 0;
  std::uint32_t slotInSector_ = 0;
  Status stopped_ = Status::ok;
  std::string problem_;
};

}  // namespace vorna::fat
