// A chain read in order, with a second walk running ahead of the reading:
// before the reader stands on the chain's cluster number i, the chain has
// been walked to cluster 4(i + 1) or to its end. A loop is found within
// about three times the length at which it closes, so it is found before any
// cluster comes round again; and what a reader costs grows with how far it
// reads, never with the length of a chain (damaged or not) beyond that, so
// a file's first line costs what it costs in a short file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fat/fat_table.h"
#include "platform/fat/status.h"

namespace vorna::fat {

class CheckedChain {
 public:
  CheckedChain() = default;
  // `needed`: the clusters that a file's size takes, so that a chain that
  // ends before them is damage; 0 for a directory, which has no size.
  CheckedChain(FatTable& table, std::uint32_t first, std::uint32_t needed);
  // Onto the chain's first cluster.
  Status begin();
  // Back onto the first cluster, the walk ahead kept where it is.
  Status rewind();
  // Onto the next cluster; end when the chain is over. Damage, once found,
  // is what every later call gives.
  Status next();
  std::uint32_t cluster() const { return reader_.cluster(); }
  std::uint32_t index() const { return reader_.index(); }
  const std::string& problem() const { return problem_; }

 private:
  Status scoutAhead();
  Status fail(Status status, const ClusterChain& chain);

  ClusterChain reader_;
  ClusterChain scout_;
  std::uint32_t first_ = 0;
  std::uint32_t needed_ = 0;
  bool scoutDone_ = false;
  Status stopped_ = Status::ok;  // damaged or readFailed, once met
  std::string problem_;
};

}  // namespace vorna::fat
