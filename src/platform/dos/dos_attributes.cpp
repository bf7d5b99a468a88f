#include "platform/dos/dos_attributes.h"

namespace vorna {

bool searchMaskAdmits(std::uint8_t mask, std::uint8_t attributes) {
  mask &= 0x1E;  // read-only and archive never restrict a search
  if (mask & kAttrVolume) return false;  // a volume-label search; there are none
  std::uint8_t special = attributes & (kAttrHidden | kAttrSystem | kAttrDirectory);
  return (special & ~mask) == 0;
}

}  // namespace vorna
