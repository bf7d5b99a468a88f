#include "platform/fat/checked_chain.h"

#include <algorithm>

namespace vorna::fat {
namespace {

constexpr std::uint64_t kAhead = 4;

// The number of the first cluster that repeats an earlier one, on a chain
// with a loop of `length` clusters: two walks `length` apart meet there.
std::uint64_t firstRepeat(FatTable& table, std::uint32_t first, std::uint32_t length) {
  std::uint32_t behind = first, ahead = first;
  for (std::uint32_t i = 0; i < length; ++i) ahead = table.entry(ahead).value_or(behind);
  std::uint64_t start = 0;
  while (behind != ahead && start < table.geometry().clusterCount) {
    behind = table.entry(behind).value_or(0);
    ahead = table.entry(ahead).value_or(0);
    ++start;
  }
  return start + length;
}

}  // namespace

CheckedChain::CheckedChain(FatTable& table, std::uint32_t first, std::uint32_t limit)
    : reader_(table, first), scout_(table, first), limit_(limit) {}

Status CheckedChain::stop(Status status, std::string problem) {
  if (status == Status::damaged) {
    stopped_ = status;
    problem_ = std::move(problem);
  }
  return status;
}

void CheckedChain::noteScoutDamage(Status status) {
  scoutDone_ = true;
  ahead_ = status;
  aheadProblem_ = scout_.problem();
  // A loop is met where a cluster first comes again; any other damage on
  // the step past the last sound cluster.
  aheadAt_ = scout_.loopLength() != 0
                 ? firstRepeat(*scout_.table(), scout_.first(), scout_.loopLength())
                 : std::uint64_t(scout_.index()) + 1;
}

// The walk ahead starts with the first step: a chain that is never
// followed past its first cluster costs no read of the FAT, and no more
// than the reader's start.
Status CheckedChain::begin() {
  if (Status s = reader_.begin(); s != Status::ok) return stop(s, reader_.problem());
  return Status::ok;
}

Status CheckedChain::rewind() {
  if (stopped_ != Status::ok) return stopped_;
  reader_.begin();
  return Status::ok;
}

Status CheckedChain::next() {
  if (stopped_ != Status::ok) return stopped_;
  if (Status s = scoutAhead(); s != Status::ok) return s;
  if (ahead_ != Status::ok && reader_.index() + 1 >= aheadAt_) return stop(ahead_, aheadProblem_);
  if (Status s = reader_.next(); s != Status::ok) return stop(s, reader_.problem());
  return Status::ok;
}

Status CheckedChain::scoutAhead() {
  if (!scoutBegun_) {
    scout_.begin();  // the reader's first cluster, known to be inside the volume
    scoutBegun_ = true;
  }
  std::uint64_t target = kAhead * (std::uint64_t(reader_.index()) + 1);
  if (limit_ != 0) target = std::min(target, kAhead * limit_);
  while (!scoutDone_ && scout_.index() < target) {
    Status s = scout_.next();
    if (s == Status::end) scoutDone_ = true;
    else if (s == Status::damaged) noteScoutDamage(s);
    else if (s != Status::ok) return s;  // a failed read: tried again on the next step
  }
  return Status::ok;
}

}  // namespace vorna::fat
