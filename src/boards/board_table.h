// The message boards the board's system has set up, as read from CONFIG.CTL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorna {

inline constexpr std::size_t kMaxBoards = 64;
inline constexpr std::size_t kBoardNameSize = 16;
inline constexpr std::size_t kA3A4FlagsSize = 2;

// One board: its name (trailing blanks removed, every other byte kept) and
// its A3/A4 authorization flag bytes, fewer than two when the record was short.
struct BoardEntry {
  std::array<char, kBoardNameSize> nameBytes{};
  std::uint8_t nameLength = 0;
  std::array<char, kA3A4FlagsSize> flagBytes{};
  std::uint8_t flagLength = 0;

  std::string_view name() const { return {nameBytes.data(), nameLength}; }
  std::string_view a3a4Flags() const { return {flagBytes.data(), flagLength}; }
  // Two flag bytes, both 0x00: neither A3 nor A4 is set. Anything else,
  // a short record included, counts as flags set.
  bool flagsClear() const {
    return flagLength == kA3A4FlagsSize && flagBytes[0] == '\0' && flagBytes[1] == '\0';
  }
};

// Filled in file order; never holds more than kMaxBoards entries.
struct BoardTable {
  std::array<BoardEntry, kMaxBoards> entries{};
  std::size_t count = 0;

  // The first entry whose name has exactly these bytes, or nullptr.
  const BoardEntry* find(std::string_view name) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (entries[i].name() == name) return &entries[i];
    }
    return nullptr;
  }
};

}  // namespace vorna
