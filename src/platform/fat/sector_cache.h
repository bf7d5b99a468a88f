// A small, fixed set of the volume's sectors, so that reading the FAT and
// the directories costs memory that no image size or stored value changes:
// kSlots sectors of at most 4096 bytes, least recently used out first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fat/block_source.h"

namespace vorna::fat {

class SectorCache {
 public:
  static constexpr std::size_t kSlots = 32;

  SectorCache(BlockSource& source, std::uint32_t sectorSize);
  SectorCache(const SectorCache&) = delete;
  SectorCache& operator=(const SectorCache&) = delete;

  // The sector's bytes, valid until the next call; empty when it cannot be read.
  std::span<const std::uint8_t> sector(std::uint64_t number);
  BlockSource& source() { return source_; }

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t(0);
  BlockSource& source_;
  std::uint32_t sectorSize_;
  std::vector<std::uint8_t> bytes_;  // kSlots * sectorSize_, allocated once
  std::array<std::uint64_t, kSlots> numbers_;
  std::array<std::uint64_t, kSlots> lastUse_{};
  std::uint64_t clock_ = 0;
  std::size_t lastHit_ = 0;
};

}  // namespace vorna::fat
