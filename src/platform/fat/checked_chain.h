// A chain read in order, with a second walk running ahead of the reading:
// before the reader steps off the chain's cluster number i, the chain has
// been walked to cluster 4(i + 1) or to its end. A loop is found within
// about three times the length at which it closes, so it is known before the
// reader comes round it; what a reader costs grows with how far it reads,
// never with the length of the chain beyond (a file's first line costs what
// it costs in a short file). Damage counts where the reader meets it: the
// step onto a cluster outside the volume, a free one, or one met before.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fat/fat_table.h"
#include "platform/fat/status.h"

namespace vorna::fat {

class CheckedChain {
 public:
  CheckedChain() = default;
  // `limit`: how far the walk ahead need go, in clusters (a file's size in
  // clusters); 0 for a directory, which has no size.
  CheckedChain(FatTable& table, std::uint32_t first, std::uint32_t limit);
  // Onto the chain's first cluster.
  Status begin();
  // Back onto the first cluster, the walk ahead kept where it is.
  Status rewind();
  // Onto the next cluster; end when the chain is over. Damage, once met,
  // is what every later call gives.
  Status next();
  std::uint32_t cluster() const { return reader_.cluster(); }
  std::uint32_t index() const { return reader_.index(); }
  // damaged once damage was met, else ok.
  Status stopped() const { return stopped_; }
  const std::string& problem() const { return problem_; }

 private:
  Status scoutAhead();
  void noteScoutDamage(Status status);
  Status stop(Status status, std::string problem);

  ClusterChain reader_;
  ClusterChain scout_;
  std::uint32_t limit_ = 0;
  bool scoutBegun_ = false;
  bool scoutDone_ = false;
  // What the walk ahead found, and the cluster number at which the reader meets it.
  Status ahead_ = Status::ok;
  std::uint64_t aheadAt_ = 0;
  std::string aheadProblem_;
  Status stopped_ = Status::ok;
  std::string problem_;
};

}  // namespace vorna::fat
