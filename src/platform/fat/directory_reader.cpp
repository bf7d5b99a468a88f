/*
 * Walks a directory slot by slot: next() has moveToSlot find the sector, takes it from the
 * volume's cache and lets readSlot decode it, until a real entry turns up. The first status other
 * than ok stays in stopped_, so later calls repeat it without reading; a chain that fails to begin
 * is likewise reported by the first next().
 */
#include "platform/fat/directory_reader.h"

#include "platform/fat/volume.h"

namespace vorna::fat {

constexpr std::uint32_t kSlotBytes = 32;

// Key 0 is the FAT12/16 root area; every other key is a chain's first cluster.
DirectoryReader::DirectoryReader(Volume& volume, std::uint32_t firstCluster)
    : volume_(&volume), inRootArea_(firstCluster == 0), chain_(volume.fat_, firstCluster, 0) {
  if (!inRootArea_)
    if (Status s = chain_.begin(); s != Status::ok) stop(s);
}

DirectoryReader::DirectoryReader(Volume& volume, Status stopped, std::string problem)
    : volume_(&volume), stopped_(stopped), problem_(std::move(problem)) {}

Status DirectoryReader::stop(Status status) {
  stopped_ = status;
  if (status == Status::damaged && problem_.empty()) problem_ = chain_.problem();
  return status;
}

Status DirectoryReader::moveToSlot(std::uint64_t& sector) {
  const Geometry& g = volume_->geometry_;
  std::uint32_t perSector = g.bytesPerSector / kSlotBytes;
  if (inRootArea_) {
    // The slot number is never reset in the root area, so this ends it even without an end mark.
    if (slotInCluster_ >= g.rootAreaEntries) return Status::end;
    sector = g.rootAreaSector + slotInCluster_ / perSector;
    return Status::ok;
  }
  // The chain moves only when a slot past the cluster is wanted, so an end mark in the last slot
  // leaves the next link unread. A 4096-byte cluster holds slots 0 to 127.
  if (slotInCluster_ == g.bytesPerCluster() / kSlotBytes) {
    if (Status s = chain_.next(); s != Status::ok) return s;
    slotInCluster_ = 0;
  }
  sector = g.clusterSector(chain_.cluster()) + slotInCluster_ / perSector;
  return Status::ok;
}

Status DirectoryReader::next(Entry& entry) {
  std::uint32_t perSector = volume_->geometry_.bytesPerSector / kSlotBytes;
  while (stopped_ == Status::ok) {
    std::uint64_t sector = 0;
    if (Status s = moveToSlot(sector); s != Status::ok) return stop(s);
    std::span<const std::uint8_t> bytes = volume_->cache_.sector(sector);
    if (bytes.empty()) return stop(Status::readFailed);
    auto slot = bytes.subspan((slotInCluster_ % perSector) * kSlotBytes).first<kSlotBytes>();
    // Counted before decoding, so that passed-over slots advance the walk too.
    ++slotInCluster_;
    ++slotsRead_;
    switch (readSlot(slot, volume_->geometry_.type, entry)) {
      case SlotKind::entry: return Status::ok;
      case SlotKind::endOfDirectory: return stop(Status::end);
      case SlotKind::free:
      case SlotKind::passedOver: break;
    }
  }
  return stopped_;
}

}  // namespace vorna::fat
