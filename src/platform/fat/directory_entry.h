// One 32-byte directory entry as DOS reads it: its 8.3 name, attribute byte,
// size, date, time and first cluster.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/dos/dos_attributes.h"
#include "platform/fat/boot_sector.h"

namespace vorna::fat {

// A long-name piece has these four attribute bits together.
inline constexpr std::uint8_t kLongNamePiece =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrVolume;

struct Entry {
  // The short name in the volume's own bytes: the base name, and "." with the
  // extension when there is one; trailing blanks of either field dropped; a
  // stored first byte 0x05 is 0xE5.
  std::string name;
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;
  std::uint16_t date = 0;  // as stored: DOS keeps local time and no zone
  std::uint16_t time = 0;
  std::uint32_t firstCluster = 0;  // 0: an empty file, or (for a directory) the root

  bool isDirectory() const { return (attributes & kAttrDirectory) != 0; }
};

// How a slot of a directory reads.
enum class SlotKind { entry, free, endOfDirectory, passedOver };

// Decodes a 32-byte slot. Long-name pieces, deleted entries, the volume
// label, "." and "..", and names that begin with a blank are passed over; a
// first byte 0 ends the directory.
SlotKind readSlot(std::span<const std::uint8_t, 32> slot, FatType type, Entry& entry);

}  // namespace vorna::fat
