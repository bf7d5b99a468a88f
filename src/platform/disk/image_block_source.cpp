#include "platform/disk/image_block_source.h"

namespace vorna {

bool ImageBlockSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Past the size seen at the open is outside the image, even if it grew since.
  if (offset > size() || out.size() > size() - offset) return false;
  return out.empty() || file_.readAt(offset, out.data(), out.size());
}

fat::CachedRead ImageBlockSource::readAtIfCached(std::uint64_t offset,
                                                std::span<std::uint8_t> out) {
  if (offset > size() || out.size() > size() - offset || out.empty()) return fat::CachedRead::unknown;
  switch (file_.readAtIfCached(offset, out.data(), out.size())) {
    case os::ImageFile::Cached::read: return fat::CachedRead::read;
    case os::ImageFile::Cached::notCached: return fat::CachedRead::notCached;
    case os::ImageFile::Cached::unknown: break;
  }
  return fat::CachedRead::unknown;
}

}  // namespace vorna
