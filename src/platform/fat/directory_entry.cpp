#include "platform/fat/directory_entry.h"

#include "platform/fat/bytes.h"

namespace vorna::fat {
namespace {

constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kStandsForE5 = 0x05;

// A field of the name without its trailing blanks.
std::size_t fieldLength(std::span<const std::uint8_t> field) {
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  return n;
}

bool isDotEntry(std::span<const std::uint8_t, 32> slot) {
  std::size_t base = fieldLength(slot.first(8));
  bool dots = slot[0] == '.' && (base == 1 || (base == 2 && slot[1] == '.'));
  return dots && fieldLength(slot.subspan(8, 3)) == 0;
}

}  // namespace

SlotKind readSlot(std::span<const std::uint8_t, 32> slot, FatType type, Entry& entry) {
  if (slot[0] == 0x00) return SlotKind::endOfDirectory;
  if (slot[0] == kDeleted) return SlotKind::free;
  std::uint8_t attributes = slot[11];
  if ((attributes & kLongNamePiece) == kLongNamePiece) return SlotKind::passedOver;
  if (attributes & kAttrVolume) return SlotKind::passedOver;
  if (isDotEntry(slot)) return SlotKind::passedOver;
  // No name begins with a blank; such a slot would read as "" or as ".."
  // (a blank base name and the extension ".").
  if (slot[0] == ' ') return SlotKind::passedOver;

  std::size_t base = fieldLength(slot.first(8));
  std::size_t extension = fieldLength(slot.subspan(8, 3));
  entry.name.assign(slot.begin(), slot.begin() + base);
  if (!entry.name.empty() && static_cast<std::uint8_t>(entry.name[0]) == kStandsForE5)
    entry.name[0] = static_cast<char>(kDeleted);
  if (extension > 0) {
    entry.name += '.';
    entry.name.append(slot.begin() + 8, slot.begin() + 8 + extension);
  }
  entry.attributes = attributes;
  entry.time = bytes::le16(slot, 22);
  entry.date = bytes::le16(slot, 24);
  entry.size = bytes::le32(slot, 28);
  // FAT12 and FAT16 keep other things in the high half (OS/2's extended attributes).
  std::uint32_t high = type == FatType::fat32 ? bytes::le16(slot, 20) : 0;
  entry.firstCluster = high << 16 | bytes::le16(slot, 26);
  return SlotKind::entry;
}

}  // namespace vorna::fat
