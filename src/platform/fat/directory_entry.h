// One 32-byte directory entry as DOS reads it: its 8.3 name, attribute byte,
// size, date, time and first cluster.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos_attributes.h"
#include "platform/fat/boot_sector.h"
#include "platform/fat/on_disk.h"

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

// A short name as Entry::name spells it, held in place (at most 12 bytes).
class ShortName {
 public:
  static constexpr std::size_t kMaxBytes = 12;
  ShortName() = default;
  ShortName(const std::array<char, kMaxBytes>& bytes, std::size_t length)
      : bytes_(bytes), length_(length) {}
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, kMaxBytes> bytes_{};
  std::size_t length_ = 0;
};

// How a slot of a directory reads.
enum class SlotKind { entry, free, endOfDirectory, passedOver };

// A slot that holds an entry, read where it stands (in the cache's sector,
// valid as long as those bytes are): each field is decoded when it is asked
// for, so that a walk pays for the names and numbers of the entries it keeps
// and no more.
class EntryView {
 public:
  EntryView(std::span<const std::uint8_t, on_disk::kDirEntryBytes> slot, bool fat32)
      : bytes_(slot), fat32_(fat32) {}

  ShortName name() const;
  // Whether name() is exactly `name`, compared on the stored bytes.
  bool nameIs(std::string_view name) const;
  // The last byte of name(), or 0 when it is empty, found without spelling
  // the name: a walk passes most files over on it alone.
  // Most extensions fill their three bytes, and then no blank need be looked for.
  char lastNameByte() const {
    std::uint8_t last = bytes_[on_disk::DIR_Ext + on_disk::kExtBytes - 1];
    return last != ' ' ? static_cast<char>(last) : lastNameByteBeforeBlanks();
  }
  std::uint8_t attributes() const { return bytes_[on_disk::DIR_Attr]; }
  bool isDirectory() const { return (attributes() & kAttrDirectory) != 0; }
  std::uint32_t size() const;
  std::uint16_t date() const;
  std::uint16_t time() const;
  std::uint32_t firstCluster() const;
  // Every field, the name spelt out.
  Entry entry() const;

  std::span<const std::uint8_t, on_disk::kDirEntryBytes> bytes() const { return bytes_; }
  bool fat32() const { return fat32_; }

 private:
  // The last byte of name() when the extension ends in a blank.
  char lastNameByteBeforeBlanks() const;

  std::span<const std::uint8_t, on_disk::kDirEntryBytes> bytes_;
  bool fat32_;
};

// An entry's slot kept: its 32 bytes copied as stored.
class EntrySlot {
 public:
  EntrySlot() = default;
  EntrySlot(std::span<const std::uint8_t, on_disk::kDirEntryBytes> slot, FatType type)
      : fat32_(type == FatType::fat32) {
    std::memcpy(bytes_.data(), slot.data(), bytes_.size());
  }
  explicit EntrySlot(const EntryView& view) : fat32_(view.fat32()) {
    std::memcpy(bytes_.data(), view.bytes().data(), bytes_.size());
  }
  EntryView view() const { return EntryView(bytes_, fat32_); }

  ShortName name() const { return view().name(); }
  bool nameIs(std::string_view name) const { return view().nameIs(name); }
  char lastNameByte() const { return view().lastNameByte(); }
  std::uint8_t attributes() const { return view().attributes(); }
  bool isDirectory() const { return view().isDirectory(); }
  std::uint32_t size() const { return view().size(); }
  std::uint16_t date() const { return view().date(); }
  std::uint16_t time() const { return view().time(); }
  std::uint32_t firstCluster() const { return view().firstCluster(); }
  Entry entry() const { return view().entry(); }

 private:
  std::array<std::uint8_t, on_disk::kDirEntryBytes> bytes_{};
  bool fat32_ = false;
};

// Whether the slot is "." or "..".
bool isDotEntry(std::span<const std::uint8_t, on_disk::kDirEntryBytes> slot);

// How a 32-byte slot reads. Long-name pieces, deleted entries, the volume
// label, "." and "..", and names that begin with a blank are passed over; a
// first byte 0 ends the directory.
inline SlotKind slotKind(std::span<const std::uint8_t, on_disk::kDirEntryBytes> slot) {
  std::uint8_t first = slot[on_disk::DIR_Name];
  if (first == 0x00) return SlotKind::endOfDirectory;
  if (first == 0xE5) return SlotKind::free;
  // A long-name piece has the volume bit too.
  if (slot[on_disk::DIR_Attr] & kAttrVolume) return SlotKind::passedOver;
  // No name begins with a blank; such a slot would read as "" or as ".."
  // (a blank base name and the extension ".").
  if (first == ' ') return SlotKind::passedOver;
  if (first == '.' && isDotEntry(slot)) return SlotKind::passedOver;
  return SlotKind::entry;
}

}  // namespace vorna::fat
