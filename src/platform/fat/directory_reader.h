// The entries of one directory in the order in which they stand, as DOS's
// directory search gave them: the FAT12/16 root area, or a cluster chain,
// checked ahead of the reading (checked_chain.h), so that no entry comes
// twice round a loop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fat/checked_chain.h"
#include "platform/fat/directory_entry.h"
#include "platform/fat/status.h"

namespace vorna::fat {

class Volume;

class DirectoryReader {
 public:
  // ok: `entry` is the next one; end: the directory is over (and stays so);
  // damaged or readFailed: the directory cannot be read on (and stays so).
  Status next(Entry& entry);
  // How the directory is damaged, after damaged.
  const std::string& problem() const { return problem_; }
  // The 32-byte slots read so far, passed-over ones included.
  std::uint64_t slotsRead() const { return slotsRead_; }

 private:
  friend class Volume;
  DirectoryReader(Volume& volume, std::uint32_t firstCluster);
  DirectoryReader(Volume& volume, Status stopped, std::string problem);
  Status stop(Status status);
  // The sector of the next slot, moving along the chain when a cluster is done.
  Status moveToSlot(std::uint64_t& sector);

  Volume* volume_;
  bool inRootArea_ = false;
  CheckedChain chain_;
  std::uint32_t slotInCluster_ = 0;  // or, in the root area, the slot's number
  std::uint64_t slotsRead_ = 0;
  Status stopped_ = Status::ok;
  std::string problem_;
};

}  // namespace vorna::fat
