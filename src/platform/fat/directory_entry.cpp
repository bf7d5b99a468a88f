/*
 * Decodes the fields of a stored 32-byte slot when they are asked for, and forms the dotted name
 * from two blank-padded fields. Spelling the name, comparing it and finding its last byte are
 * separate paths over the stored bytes, joined by the same helpers for field length and first
 * byte. The three must agree on one spelling, so a change to how a name reads has to reach them
 * all.
 */
#include "platform/fat/directory_entry.h"

#include <cstring>

#include "platform/fat/bytes.h"

namespace vorna::fat {
namespace {

using namespace on_disk;

// As a first byte 0xE5 marks a free slot, so a name that really begins with it is stored with 0x05
// instead.
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kStandsForE5 = 0x05;

// A field of the name without its trailing blanks.
std::size_t fieldLength(std::span<const std::uint8_t> field) {
  // Blanks inside the field stay: "A B     " gives 3, and a field of blanks gives 0.
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  return n;
}

// The name's first byte as it is spelt: a stored 0x05 stands for 0xE5.
char firstNameByte(std::uint8_t stored) {
  return static_cast<char>(stored == kStandsForE5 ? kDeleted : stored);
}

}  // namespace

// Both names with their fields' blanks, compared whole.
bool isDotEntry(std::span<const std::uint8_t, kDirEntryBytes> slot) {
  constexpr std::string_view kDot = ".          ", kDotDot = "..         ";
  static_assert(kDot.size() == kNameBytes + kExtBytes && kDotDot.size() == kDot.size());
  return std::memcmp(slot.data(), kDot.data(), kDot.size()) == 0 ||
         std::memcmp(slot.data(), kDotDot.data(), kDotDot.size()) == 0;
}

// Both fields are copied whole, and the length leaves out their blanks.
ShortName EntryView::name() const {
  // Twelve bytes hold the longest case: 8 of base name, the dot and 3 of extension.
  std::array<char, ShortName::kMaxBytes> spelt{};
  std::span<const std::uint8_t> stored(bytes_);
  std::size_t base = fieldLength(stored.subspan(DIR_Name, kNameBytes));
  std::size_t extension = fieldLength(stored.subspan(DIR_Ext, kExtBytes));
  std::memcpy(spelt.data(), bytes_.data() + DIR_Name, kNameBytes);
  spelt[0] = firstNameByte(bytes_[DIR_Name]);
  // The dot lands on the first trailing blank, or just past a full base name. "README  " with
  // "TXT" has base 6: dot at 6, extension from 7, length 10. Without an extension the length stops
  // before the dot.
  spelt[base] = '.';
  std::memcpy(spelt.data() + base + 1, bytes_.data() + DIR_Ext, kExtBytes);
  return ShortName(spelt, base + (extension > 0 ? 1 + extension : 0));
}

char EntryView::lastNameByteBeforeBlanks() const {
  std::span<const std::uint8_t> stored(bytes_);
  if (std::size_t extension = fieldLength(stored.subspan(DIR_Ext, kExtBytes)); extension > 0)
    return static_cast<char>(bytes_[DIR_Ext + extension - 1]);
  std::size_t base = fieldLength(stored.subspan(DIR_Name, kNameBytes));
  if (base == 0) return 0;
  // Only a one-byte base name ends in its first byte, the one byte that may be stored as 0x05.
  return base == 1 ? firstNameByte(bytes_[DIR_Name]) : static_cast<char>(bytes_[DIR_Name + base - 1]);
}

bool EntryView::nameIs(std::string_view name) const {
  std::span<const std::uint8_t> stored(bytes_);
  std::size_t base = fieldLength(stored.subspan(DIR_Name, kNameBytes));
  std::size_t extension = fieldLength(stored.subspan(DIR_Ext, kExtBytes));
  // The lengths must match first: every index into `name` below relies on it.
  if (name.size() != base + (extension > 0 ? 1 + extension : 0)) return false;
  if (base > 0 && name[0] != firstNameByte(bytes_[DIR_Name])) return false;
  for (std::size_t i = 1; i < base; ++i)
    if (name[i] != static_cast<char>(bytes_[DIR_Name + i])) return false;
  if (extension == 0) return true;
  if (name[base] != '.') return false;
  for (std::size_t i = 0; i < extension; ++i)
    if (name[base + 1 + i] != static_cast<char>(bytes_[DIR_Ext + i])) return false;
  return true;
}

std::uint32_t EntryView::size() const { return bytes::le32(bytes_, DIR_FileSize); }
std::uint16_t EntryView::date() const { return bytes::le16(bytes_, DIR_WrtDate); }
std::uint16_t EntryView::time() const { return bytes::le16(bytes_, DIR_WrtTime); }

std::uint32_t EntryView::firstCluster() const {
  // FAT12 and FAT16 keep other things in the high half (OS/2's extended attributes).
  std::uint32_t high = fat32_ ? bytes::le16(bytes_, DIR_FstClusHI) : 0;
  // High 0x0002 and low 0x0010 give cluster 0x00020010.
  return high << 16 | bytes::le16(bytes_, DIR_FstClusLO);
}

Entry EntryView::entry() const {
  Entry entry;
  // The view points into a temporary that lives to the end of this statement; the string takes its
  // own copy.
  entry.name = name().view();
  entry.attributes = attributes();
  entry.time = time();
  entry.date = date();
  entry.size = size();
  entry.firstCluster = firstCluster();
  return entry;
}

}  // namespace vorna::fat
