// A mounted FAT12, FAT16 or FAT32 volume over a block source: its layout,
// checked once, and the readers of its directories and files. The FAT and
// the directories are read through one small sector cache, so the memory a
// volume takes does not grow with the image; file data is read straight
// into the caller's buffer. One thread at a time; the source must outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/fat/block_source.h"
#include "platform/fat/boot_sector.h"
#include "platform/fat/directory_entry.h"
#include "platform/fat/directory_reader.h"
#include "platform/fat/fat_table.h"
#include "platform/fat/file_reader.h"
#include "platform/fat/sector_cache.h"

namespace vorna::fat {

class Volume;

struct MountResult {
  std::unique_ptr<Volume> volume;
  std::string problem;  // what is wrong, when there is no volume
};

class Volume {
 public:
  // Checks the boot sector's values before using any of them.
  static MountResult mount(BlockSource& source);

  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;

  const Geometry& geometry() const { return geometry_; }
  FatType type() const { return geometry_.type; }

  // The directory whose first cluster is `firstCluster` (0: the root, as the
  // ".." of a first-level directory stores it). `ancestors` are the first
  // clusters of the directories that hold it, from the root down to its
  // parent: a directory that is one of them (a directory holding itself or
  // an ancestor) reads as damaged at once, so that no walk goes round.
  DirectoryReader openDirectory(std::uint32_t firstCluster,
                                std::span<const std::uint32_t> ancestors = {});
  DirectoryReader openRoot() { return openDirectory(0); }
  FileReader openFile(const Entry& entry) { return openFile(entry.firstCluster, entry.size); }
  FileReader openFile(std::uint32_t firstCluster, std::uint32_t size);

  // Whether two first clusters name the same directory (0 and FAT32's root
  // cluster both name the root).
  bool sameDirectory(std::uint32_t a, std::uint32_t b) const {
    return directoryKey(a) == directoryKey(b);
  }
  // The most directory slots that a walk of the whole tree reads when every
  // directory is linked from one place: the volume's room for slots, or
  // twice the slots in the bytes that the source stores (a virtual disk's
  // unallocated blocks hold none), whichever is less. A walk that reads more
  // (the sum of DirectoryReader::slotsRead()) has met a directory linked from
  // two places, which can make the work of a walk grow exponentially with
  // the depth; it stops there, as damaged.
  std::uint64_t slotCapacity() const;

 private:
  friend class DirectoryReader;
  friend class FileReader;
  Volume(BlockSource& source, const Geometry& geometry);
  std::uint32_t directoryKey(std::uint32_t firstCluster) const;

  BlockSource& source_;
  Geometry geometry_;
  SectorCache cache_;
  FatTable fat_;
};

}  // namespace vorna::fat
