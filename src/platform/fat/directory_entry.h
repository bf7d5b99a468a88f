// One 32-byte directory entry as DOS reads it: its 8.3 name, attribute byte,
// size, date, time and first cluster.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/fat/boot_sector.h"

namespace vorna::fat {

inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
inline constexpr std::uint8_t kLongNamePiece = 0x0F;  // these four bits together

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

  bool isDirectory() const { return (attributes & kDirectory) != 0; }
};

// How a slot of a directory reads.
enum class SlotKind { entry, free, endOfDirectory, passedOver };

// Decodes a 32-byte slot. Long-name pieces, deleted entries, the volume
// label, "." and "..", and names that begin with a blank are passed over; a
// first byte 0 ends the directory.
SlotKind readSlot(std::span<const std::uint8_t, 32> slot, FatType type, Entry& entry);

}  // namespace vorna::fat
