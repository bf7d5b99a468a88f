// The MBR partition table of a PC disk: four primary entries, and logical
// drives in the chain of an extended partition, numbered as Linux numbers
// them (1-4 the primary entries, 5 and on the logical drives in chain order).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/fat/block_source.h"

namespace vorna::fat {

// Where a partition lies on the disk, in bytes.
struct PartitionPlace {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

struct PartitionChoice {
  std::optional<PartitionPlace> place;
  std::string problem;  // what is wrong, when there is no place
  unsigned number = 0;  // the partition taken, when there is a place
  // A partition passed over or refused for its type alone, which marking it
  // FAT would make the drive; 0 when there is none.
  unsigned foreignNumber = 0;
  std::uint8_t foreignType = 0;
};

// Whether the disk's first sector holds a partition table (the 0x55AA mark,
// and entries whose boot flags are 0x00 or 0x80).
bool holdsPartitionTable(std::span<const std::uint8_t> firstSector);
// Whether a partition table there has an entry in use (a type other than 0).
bool holdsPartitionEntry(std::span<const std::uint8_t> firstSector);

// Partition `number` of the disk, or with 0 the first primary FAT partition
// (the first logical FAT drive when no primary one is FAT), as DOS makes it
// C:. The partition must be of a FAT type and lie inside the disk.
PartitionChoice choosePartition(BlockSource& disk, std::span<const std::uint8_t> firstSector,
                                unsigned number);

}  // namespace vorna::fat
