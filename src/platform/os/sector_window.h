// A read of any bytes of a disk device that takes only whole sectors: a raw
// device (a card reader's \\.\E:) refuses a read that does not begin and end
// on a sector boundary, so the bytes come through a buffer of whole sectors.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna::os {

// One step of such a read: the whole sectors to read into the buffer, and
// which of their bytes are the ones wanted.
struct SectorWindow {
  std::uint64_t readOffset = 0;  // a multiple of the sector size
  std::size_t readLength = 0;    // a multiple of the sector size, at most the buffer's
  std::size_t copyFrom = 0;      // where the wanted bytes begin in the buffer
  std::size_t copyLength = 0;    // how many of them this step gives (at least 1)
};

// The first step of reading `size` (> 0) bytes at `offset` with sectors of
// `sectorSize` bytes (a power of two) through a buffer of `capacity` bytes
// (a multiple of the sector size, at least two sectors).
constexpr SectorWindow sectorWindow(std::uint64_t offset, std::size_t size,
                                    std::size_t sectorSize, std::size_t capacity) {
  SectorWindow step;
  step.readOffset = offset & ~std::uint64_t(sectorSize - 1);
  step.copyFrom = std::size_t(offset - step.readOffset);
  std::size_t wantedEnd = step.copyFrom + (size < capacity ? size : capacity);
  std::size_t roundedEnd = (wantedEnd + sectorSize - 1) & ~(sectorSize - 1);
  step.readLength = roundedEnd < capacity ? roundedEnd : capacity;
  std::size_t room = step.readLength - step.copyFrom;
  step.copyLength = size < room ? size : room;
  return step;
}

}  // namespace vorna::os
