#include "platform/disk/image_block_source.h"

namespace vorna {

bool ImageBlockSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Past the size seen at the open is outside the image, even if it grew since.
  if (offset > size() || out.size() > size() - offset) return false;
  return out.empty() || file_.readAt(offset, out.data(), out.size());
}

}  // namespace vorna
