#include "platform/fat/sector_cache.h"

#include <algorithm>
#include <cstdint>

namespace vorna::fat {

SectorCache::SectorCache(BlockSource& source, std::uint32_t sectorSize, std::uint64_t sectors)
    : source_(source),
      sectorSize_(sectorSize),
      sectors_(sectors),
      maxWindow_(std::max<std::uint32_t>(1, kMaxWindowBytes / sectorSize)),
      bytes_(kSlots * sectorSize + kAlignment) {
  std::size_t past = reinterpret_cast<std::uintptr_t>(bytes_.data()) % kAlignment;
  slots_ = std::span<std::uint8_t>(bytes_).subspan(past == 0 ? 0 : kAlignment - past,
                                                   kSlots * sectorSize);
  numbers_.fill(kNone);
}

// A miss just past the end of a run read before (or within the window that
// its next read would take) continues that run with twice the window; any
// other miss starts a run of its own, one sector at a time.
std::uint32_t SectorCache::windowFor(std::uint64_t number) {
  ++clock_;
  Stream* oldest = &streams_[0];
  for (Stream& stream : streams_) {
    if (stream.end != kNone && number >= stream.end && number - stream.end < stream.window) {
      stream.window = std::min(stream.window * 2, maxWindow_);
      stream.lastUse = clock_;
      return stream.window;
    }
    if (stream.lastUse < oldest->lastUse) oldest = &stream;
  }
  *oldest = Stream{kNone, 1, clock_};
  return 1;
}

std::span<const std::uint8_t> SectorCache::miss(std::uint64_t number) {
  if (number >= ~std::uint64_t(0) / sectorSize_) return {};
  std::uint64_t count = windowFor(number);
  std::size_t slot = number % kSlots;
  // Within the volume, and within the slots that follow this one.
  count = std::min<std::uint64_t>(count, kSlots - slot);
  if (number < sectors_) count = std::min(count, sectors_ - number);
  else count = 1;
  bool taken = count == 1 && supply_ && takeFromSupply(number);
  if (!taken && !fill(number, static_cast<std::uint32_t>(count))) {
    // A read ahead that fails leaves the sector asked for to a read of its
    // own, so that a bad sector further on fails only the reader that needs it.
    if (count == 1 || !fill(number, 1)) return {};
    count = 1;
  }
  for (Stream& stream : streams_)
    if (stream.lastUse == clock_) stream.end = number + count;
  return slotBytes(slot);
}

bool SectorCache::takeFromSupply(std::uint64_t number) {
  std::size_t slot = number % kSlots;
  ++fills_;
  numbers_[slot] = kNone;
  if (!supply_->take(number, slotBytes(slot))) return false;
  numbers_[slot] = number;
  return true;
}

bool SectorCache::fill(std::uint64_t first, std::uint32_t count) {
  std::size_t slot = first % kSlots;
  ++fills_;
  // Most fills are of one sector: no loop for them.
  numbers_[slot] = kNone;
  for (std::uint32_t i = 1; i < count; ++i) numbers_[slot + i] = kNone;
  auto run = slots_.subspan(slot * sectorSize_,
                                                     std::size_t(count) * sectorSize_);
  if (!read(first * sectorSize_, run)) return false;
  numbers_[slot] = first;
  for (std::uint32_t i = 1; i < count; ++i) numbers_[slot + i] = first + i;
  return true;
}

// A read that asks costs a little more than a plain one (a tenth of a
// read's time from memory), so the first reads ask, then one in kAskEvery.
bool SectorCache::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::uint64_t read = reads_++;
  if (probing_ && (read < kUncachedReads || read % kAskEvery == 0)) {
    CachedRead cached = source_.readAtIfCached(offset, out);
    if (cached == CachedRead::read) return true;
    // Once the image is known not to be in memory, asking costs a call more.
    if (cached == CachedRead::notCached) probing_ = ++uncachedReads_ < kUncachedReads;
    else probing_ = false;
  }
  return source_.readAt(offset, out);
}

}  // namespace vorna::fat
