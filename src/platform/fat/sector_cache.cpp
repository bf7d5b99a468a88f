/*
 * Keeps recently read sectors in fixed slots and reads the source on a miss. A clock that rises
 * with each call stamps the slot used, and the slot with the lowest stamp is replaced.
 */
#include "platform/fat/sector_cache.h"

namespace vorna::fat {

SectorCache::SectorCache(BlockSource& source, std::uint32_t sectorSize)
    : source_(source), sectorSize_(sectorSize), bytes_(kSlots * sectorSize) {
  numbers_.fill(kNone);
}

std::span<const std::uint8_t> SectorCache::sector(std::uint64_t number) {
  auto slotBytes = [&](std::size_t slot) {
    return std::span<std::uint8_t>(bytes_).subspan(slot * sectorSize_, sectorSize_);
  };
  ++clock_;
  // Runs of FAT entries tend to hit one sector, which this finds without a search.
  if (numbers_[lastHit_] == number) {
    lastUse_[lastHit_] = clock_;
    return slotBytes(lastHit_);
  }
  std::size_t oldest = 0;
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (numbers_[slot] == number) {
      lastUse_[slot] = clock_;
      lastHit_ = slot;
      return slotBytes(slot);
    }
    if (lastUse_[slot] < lastUse_[oldest]) oldest = slot;
  }
  if (number >= ~std::uint64_t(0) / sectorSize_) return {};
  // The slot is marked empty before the read, because a failed read may leave its bytes half
  // overwritten under the old number.
  numbers_[oldest] = kNone;
  if (!source_.readAt(number * sectorSize_, slotBytes(oldest))) return {};
  numbers_[oldest] = number;
  lastUse_[oldest] = clock_;
  lastHit_ = oldest;
  return slotBytes(oldest);
}

}  // namespace vorna::fat
