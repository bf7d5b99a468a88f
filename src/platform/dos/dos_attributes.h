// DOS attribute bytes, and which of them a search mask admits.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolume = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;

// A search with `mask` admits an entry with attribute byte `attributes`.
bool searchMaskAdmits(std::uint8_t mask, std::uint8_t attributes);

}  // namespace vorna
