// Virtual PC hard-disk images (VHD). A fixed VHD is the raw disk followed by
// a 512-byte footer that begins "conectix"; a dynamic VHD keeps a copy of the
// footer at its start, then a dynamic header ("cxsparse") that points at a
// block allocation table; blocks that the table does not allocate read as
// zeros. Numbers are big-endian.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/fat/block_source.h"
#include "platform/fat/on_disk.h"

namespace vorna::fat {

using on_disk::kVhdFooterBytes;

// Whether the 512 bytes are a VHD footer (its cookie).
bool isVhdFooter(std::span<const std::uint8_t> bytes);
// The footer's disk type: 2 fixed, 3 dynamic, 4 differencing.
std::uint32_t vhdDiskType(std::span<const std::uint8_t> footer);

struct VhdOpening {
  std::unique_ptr<BlockSource> disk;  // the virtual disk, over the image
  std::string problem;                // what is wrong, when there is no disk
};

// The disk of a dynamic VHD whose footer copy stands at the image's start.
// Every entry of the allocation table is checked against the file first.
VhdOpening openDynamicVhd(BlockSource& image, std::span<const std::uint8_t> footer);

}  // namespace vorna::fat
