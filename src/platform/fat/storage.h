// What the readers of a mounted FAT file system read through: its layout,
// the block source under it, the one sector cache and the FAT. The file
// system owns it; its directory and file readers share it, and know nothing
// else of the file system. One thread at a time.
#pragma once

#include "platform/fat/block_source.h"
#include "platform/fat/boot_sector.h"
#include "platform/fat/fat_table.h"
#include "platform/fat/sector_cache.h"

namespace vorna::fat {

struct Storage {
  Storage(BlockSource& blocks, const Geometry& layout)
      : source(blocks),
        geometry(layout),
        cache(blocks, layout.bytesPerSector, blocks.size() / layout.bytesPerSector),
        fat(cache, geometry) {}
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  BlockSource& source;
  const Geometry geometry;
  SectorCache cache;
  FatTable fat;
};

}  // namespace vorna::fat
