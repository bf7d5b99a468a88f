// How the FAT tests' parameters are named in test output: by what they are,
// not as bytes.
#pragma once

#include <ostream>

#include "platform/fat/boot_sector.h"

namespace vorna::fat {

inline void PrintTo(FatType type, std::ostream* out) {
  *out << (type == FatType::fat12 ? "FAT12" : type == FatType::fat16 ? "FAT16" : "FAT32");
}

}  // namespace vorna::fat
