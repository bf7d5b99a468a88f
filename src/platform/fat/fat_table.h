// The file allocation table: the next cluster of a chain, for FAT12's packed
// 12-bit entries, FAT16's and FAT32's 28 bits, and the walk along a chain
// with its guards (every cluster inside the volume, no loop).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/fat/boot_sector.h"
#include "platform/fat/sector_cache.h"
#include "platform/fat/status.h"

namespace vorna::fat {

class FatTable {
 public:
  FatTable(SectorCache& cache, const Geometry& geometry) : cache_(&cache), geometry_(&geometry) {}
  // The FAT's entry for a cluster inside the volume; nullopt when it cannot be read.
  std::optional<std::uint32_t> entry(std::uint32_t cluster);
  // Whether an entry value marks the last cluster of a chain.
  bool isLast(std::uint32_t value) const;
  const Geometry& geometry() const { return *geometry_; }

 private:
  std::optional<std::uint8_t> byteAt(std::uint64_t offset);
  SectorCache* cache_;
  const Geometry* geometry_;
};

// Walks one chain from its first cluster. A loop is found within about twice
// the chain's length (Brent's method, no memory), and no walk takes more
// steps than the volume has clusters.
class ClusterChain {
 public:
  ClusterChain() = default;
  ClusterChain(FatTable& table, std::uint32_t first);
  // ok: cluster() is the chain's first; damaged when it lies outside the volume.
  // Every directory a walk enters begins here: the damage is told elsewhere.
  Status begin() {
    cluster_ = tortoise_ = first_;
    index_ = lambda_ = loopLength_ = 0;
    power_ = 1;
    return table_->geometry().holdsCluster(first_) ? Status::ok : firstOutsideTheVolume();
  }
  // ok: cluster() is the next one; end: the chain is over.
  Status next();
  std::uint32_t cluster() const { return cluster_; }
  std::uint32_t index() const { return index_; }  // clusters before cluster()
  const std::string& problem() const { return problem_; }
  // After a loop was found: its length in clusters (0 when the walk only
  // ran out of the volume's clusters).
  std::uint32_t loopLength() const { return loopLength_; }
  FatTable* table() const { return table_; }
  std::uint32_t first() const { return first_; }

 private:
  Status damage(std::string what);
  Status firstOutsideTheVolume();
  FatTable* table_ = nullptr;
  std::uint32_t first_ = 0;
  std::uint32_t cluster_ = 0;
  std::uint32_t index_ = 0;
  std::uint32_t tortoise_ = 0;
  std::uint32_t power_ = 1;
  std::uint32_t lambda_ = 0;
  std::uint32_t loopLength_ = 0;
  std::string problem_;
};

}  // namespace vorna::fat
