/*
 * Checks each range against the window, then shifts it by the window's start and hands it to the
 * base source.
 */
#include "platform/fat/block_source.h"

#include <algorithm>

namespace vorna::fat {

WindowSource::WindowSource(BlockSource& base, std::uint64_t start, std::uint64_t length,
                           std::unique_ptr<BlockSource> owned)
    : owned_(std::move(owned)), base_(base), start_(start), length_(length) {}

bool WindowSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Subtracting after the first test cannot wrap, as offset + size could: with length_ 100, offset
  // 90 leaves 10 bytes.
  if (offset > length_ || out.size() > length_ - offset) return false;
  return base_.readAt(start_ + offset, out);
}

void WindowSource::adviseWillRead(std::uint64_t offset, std::uint64_t length) {
  if (offset <= length_ && length <= length_ - offset) base_.adviseWillRead(start_ + offset, length);
}

CachedRead WindowSource::readAtIfCached(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > length_ || out.size() > length_ - offset) return CachedRead::unknown;
  return base_.readAtIfCached(start_ + offset, out);
}

std::uint64_t WindowSource::storedBytes() const {
  // The base counts over its whole extent, so this is only an upper bound for the window.
  return std::min(length_, base_.storedBytes());
}

}  // namespace vorna::fat
