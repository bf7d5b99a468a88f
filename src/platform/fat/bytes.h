// Numbers stored in on-disk structures: little-endian in FAT and MBR,
// big-endian in VHD. The caller has checked that the bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorna::fat::bytes {

inline std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
inline std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(le16(b, at)) | std::uint32_t(le16(b, at + 2)) << 16;
}
inline std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
         std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}
inline std::uint64_t be64(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint64_t(be32(b, at)) << 32 | be32(b, at + 4);
}
// Whether the bytes at `at` are exactly `text`.
inline bool holdsText(std::span<const std::uint8_t> b, std::size_t at, std::string_view text) {
  if (at > b.size() || text.size() > b.size() - at) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (b[at + i] != static_cast<std::uint8_t>(text[i])) return false;
  return true;
}

}  // namespace vorna::fat::bytes
