/*
 * Turns a cluster number into its FAT entry, reading through the sector cache, and follows those
 * entries from cluster to cluster. ClusterChain::next() sorts each value into end, damage or a
 * further cluster, and checks for a loop as it goes. begin() has to come before next(), since it
 * sets both the starting cluster and the loop check's state.
 */
#include "platform/fat/fat_table.h"

namespace vorna::fat {

std::optional<std::uint8_t> FatTable::byteAt(std::uint64_t offset) {
  std::uint32_t size = geometry_->bytesPerSector;
  std::span<const std::uint8_t> sector = cache_->sector(geometry_->fatSector + offset / size);
  if (sector.empty()) return std::nullopt;
  return sector[offset % size];
}

std::optional<std::uint32_t> FatTable::entry(std::uint32_t cluster) {
  std::uint64_t n = cluster;
  switch (geometry_->type) {
    case FatType::fat12: {
      // Two entries share three bytes; an entry may straddle two sectors.
      std::uint64_t at = n + n / 2;
      // Each byte is fetched by itself and returned by value, so the second fetch may replace the
      // first one's sector. With 512-byte sectors, cluster 341 needs bytes 511 and 512.
      auto low = byteAt(at), high = byteAt(at + 1);
      if (!low || !high) return std::nullopt;
      std::uint32_t pair = std::uint32_t(*low) | std::uint32_t(*high) << 8;
      // Bytes 0x34 and 0x12 make the pair 0x1234: an even cluster takes 0x234, an odd one 0x123.
      return n % 2 ? pair >> 4 : pair & 0x0FFF;
    }
    case FatType::fat16: {
      std::uint32_t size = geometry_->bytesPerSector;
      // With 512-byte sectors, cluster 300 is at byte 600: sector 1 of the FAT, offset 88.
      std::span<const std::uint8_t> sector = cache_->sector(geometry_->fatSector + 2 * n / size);
      if (sector.empty()) return std::nullopt;
      std::size_t at = 2 * n % size;  // entries never straddle sectors
      return std::uint32_t(sector[at]) | std::uint32_t(sector[at + 1]) << 8;
    }
    case FatType::fat32: {
      std::uint32_t size = geometry_->bytesPerSector;
      std::span<const std::uint8_t> sector = cache_->sector(geometry_->fatSector + 4 * n / size);
      if (sector.empty()) return std::nullopt;
      std::size_t at = 4 * n % size;  // entries never straddle sectors
      std::uint32_t value = std::uint32_t(sector[at]) | std::uint32_t(sector[at + 1]) << 8 |
                            std::uint32_t(sector[at + 2]) << 16 |
                            std::uint32_t(sector[at + 3]) << 24;
      // Left in, those bits would spoil the range checks: 0xF0000003 means cluster 3.
      return value & 0x0FFFFFFF;  // the top four bits are reserved
    }
  }
  return std::nullopt;
}

bool FatTable::isLast(std::uint32_t value) const {
  switch (geometry_->type) {
    case FatType::fat12: return value >= 0xFF8;
    case FatType::fat16: return value >= 0xFFF8;
    case FatType::fat32: return value >= 0x0FFFFFF8;
  }
  return true;
}

ClusterChain::ClusterChain(FatTable& table, std::uint32_t first) : table_(&table), first_(first) {}

Status ClusterChain::damage(std::string what) {
  problem_ = std::move(what);
  return Status::damaged;
}

Status ClusterChain::firstOutsideTheVolume() {
  return damage("cluster " + std::to_string(first_) + " lies outside the volume");
}

Status ClusterChain::next() {
  std::optional<std::uint32_t> value = table_->entry(cluster_);
  // Nothing has moved yet, so a failed read can be tried again from the same cluster.
  if (!value) return Status::readFailed;
  // Tested before the volume's range, which would otherwise report an end mark as damage.
  if (table_->isLast(*value)) return Status::end;
  if (*value == 0) return damage("the chain of cluster " + std::to_string(first_) +
                                 " runs into a free cluster");
  if (!table_->geometry().holdsCluster(*value))
    return damage("the chain of cluster " + std::to_string(first_) + " leads to cluster " +
                  std::to_string(*value) + ", outside the volume");
  cluster_ = *value;
  ++index_;
  // The count catches what the comparison has not: a walk with more steps than there are clusters
  // must repeat one.
  if (cluster_ == tortoise_ || index_ >= table_->geometry().clusterCount) {
    // lambda_ has not counted this step yet, hence the 1. On 5, 6, 7, 6 the mark rests on 6,
    // lambda_ is 1 after 7, and the return to 6 gives length 2.
    loopLength_ = cluster_ == tortoise_ ? lambda_ + 1 : 0;
    return damage("the chain of cluster " + std::to_string(first_) + " loops");
  }
  // The mark moves up at doubling distances, so that it ends up inside a loop that the first
  // cluster is not part of.
  if (++lambda_ == power_) {
    tortoise_ = cluster_;
    power_ *= 2;
    lambda_ = 0;
  }
  return Status::ok;
}

}  // namespace vorna::fat
