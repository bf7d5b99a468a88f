/*
 * Walks a directory slot by slot, over either the fixed root area or a cluster chain. The inline
 * next() takes slots from the sector at hand and comes here when that sector is used up or the
 * cache has changed; sectorAtHand() then finds the next sector through moveToSlot(). The place in
 * the sector and the place in the cluster advance together, and a stop of any kind is final.
 */
#include "platform/fat/directory_reader.h"

#include <algorithm>

namespace vorna::fat {

using on_disk::kDirEntryBytes;

DirectoryReader DirectoryReader::open(Storage& storage, std::uint32_t firstCluster,
                                      std::span<const std::uint32_t> ancestors) {
  const Geometry& g = storage.geometry;
  std::uint32_t key = g.directoryKey(firstCluster);
  // Compared by key and not by raw cluster number, because 0 also stands for the root.
  if (std::any_of(ancestors.begin(), ancestors.end(),
                  [&](std::uint32_t a) { return g.directoryKey(a) == key; }))
    return DirectoryReader(storage, Status::damaged,
                           "the directory at cluster " + std::to_string(firstCluster) +
                               " holds itself or one of its ancestors");
  return DirectoryReader(storage, key);
}

// The place in the sector starts at its end, so the first read fetches a sector. A chain that
// cannot begin is remembered here and reported by that first read.
DirectoryReader::DirectoryReader(Storage& storage, std::uint32_t key)
    : storage_(&storage),
      slotsPerSector_(storage.geometry.bytesPerSector / kDirEntryBytes),
      inRootArea_(key == 0),
      chain_(storage.fat, key, 0),
      slotInSector_(slotsPerSector_) {
  if (!inRootArea_)
    if (Status s = chain_.begin(); s != Status::ok) stop(s);
}

// The sizes stay 0 here, which does no harm because each reading path tests stopped_ before it
// takes a slot.
DirectoryReader::DirectoryReader(Storage& storage, Status stopped, std::string problem)
    : storage_(&storage), stopped_(stopped), problem_(std::move(problem)) {}

Status DirectoryReader::stop(Status status) {
  stopped_ = status;
  if (status == Status::damaged && problem_.empty()) problem_ = chain_.problem();
  return status;
}

Status DirectoryReader::moveToSlot(std::uint64_t& sector) {
  const Geometry& g = storage_->geometry;
  if (inRootArea_) {
    if (slotInCluster_ >= g.rootAreaEntries) return Status::end;
    // With 16 slots to a sector, slot 35 lies in the area's sector 2, at place 3.
    sector = g.rootAreaSector + slotInCluster_ / slotsPerSector_;
    return Status::ok;
  }
  if (slotInCluster_ == g.bytesPerCluster() / kDirEntryBytes) {
    if (Status s = chain_.next(); s != Status::ok) return s;
    // Reset only after the step succeeded, as the slot count belongs to the cluster the chain
    // stands on.
    slotInCluster_ = 0;
  }
  sector = g.clusterSector(chain_.cluster()) + slotInCluster_ / slotsPerSector_;
  return Status::ok;
}

// The slots of one sector are read from the bytes the cache gave, asked
// again only when the cache has filled a slot since.
Status DirectoryReader::sectorAtHand() {
  if (stopped_ != Status::ok) return stopped_;
  // The root area may end inside a sector.
  if (inRootArea_ && slotInCluster_ >= storage_->geometry.rootAreaEntries)
    return stop(Status::end);
  SectorCache& cache = storage_->cache;
  if (slotInSector_ == slotsPerSector_ || cache.fills() != fillsSeen_) {
    std::uint64_t sector = 0;
    if (Status s = moveToSlot(sector); s != Status::ok) return stop(s);
    sector_ = cache.sector(sector);
    if (sector_.empty()) return stop(Status::readFailed);
    // Taken after the fetch, which may itself fill a slot of the cache; an earlier count would
    // look stale at once.
    fillsSeen_ = cache.fills();
    slotInSector_ = slotInCluster_ % slotsPerSector_;
  }
  return Status::ok;
}

Status DirectoryReader::nextFromAnySector(EntrySlot& entry) {
  for (;;) {
    if (Status s = sectorAtHand(); s != Status::ok) return s;
    // A free or passed-over slot gives nothing but still moves the place on, so the loop advances
    // even through sectors without entries.
    if (std::optional<Status> taken = takeSlot(entry)) return *taken;
  }
}

Status DirectoryReader::next(Entry& entry) {
  EntrySlot slot;
  Status status = next(slot);
  if (status == Status::ok) entry = slot.entry();
  return status;
}

}  // namespace vorna::fat
