// A mounted FAT12, FAT16 or FAT32 file system over a block source: its
// layout, checked once, and the readers of its directories and files. The
// FAT and the directories are read through one small sector cache, so the
// memory a file system takes does not grow with the image; file data is read
// straight into the caller's buffer. One thread at a time; the source must
// outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/fat/block_source.h"
#include "platform/fat/boot_sector.h"
#include "platform/fat/directory_entry.h"
#include "platform/fat/directory_reader.h"
#include "platform/fat/file_reader.h"
#include "platform/fat/storage.h"

namespace vorna::fat {

class FileSystem;

struct MountResult {
  std::unique_ptr<FileSystem> fileSystem;
  std::string problem;  // what is wrong, when there is no file system
};

class FileSystem {
 public:
  // Checks the boot sector's values before using any of them.
  static MountResult mount(BlockSource& source);

  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  const Geometry& geometry() const { return storage_.geometry; }
  // What the volume is read from (the sectors are geometry().bytesPerSector long).
  BlockSource& source() const { return storage_.source; }
  // Where sectors read ahead elsewhere come from; nullptr: none.
  void setSectorSupply(SectorSupply* supply) { storage_.cache.setSupply(supply); }
  // See SectorCache::imageNotInMemory.
  bool imageNotInMemory() const { return storage_.cache.imageNotInMemory(); }

  // See DirectoryReader::open.
  DirectoryReader openDirectory(std::uint32_t firstCluster,
                                std::span<const std::uint32_t> ancestors = {}) {
    return DirectoryReader::open(storage_, firstCluster, ancestors);
  }
  FileReader openFile(const Entry& entry) { return openFile(entry.firstCluster, entry.size); }
  FileReader openFile(std::uint32_t firstCluster, std::uint32_t size) {
    return FileReader(storage_, firstCluster, size);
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
  FileSystem(BlockSource& source, const Geometry& geometry) : storage_(source, geometry) {}

  Storage storage_;
};

}  // namespace vorna::fat
