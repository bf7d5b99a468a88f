#include "platform/fat/checked_chain.h"

#include <algorithm>

namespace vorna::fat {

namespace {
constexpr std::uint64_t kAhead = 4;
}

CheckedChain::CheckedChain(FatTable& table, std::uint32_t first, std::uint32_t needed)
    : reader_(table, first), scout_(table, first), first_(first), needed_(needed) {}

Status CheckedChain::fail(Status status, const ClusterChain& chain) {
  if (status == Status::damaged) {
    stopped_ = status;
    if (problem_.empty()) problem_ = chain.problem();
  }
  return status;
}

Status CheckedChain::begin() {
  if (Status s = reader_.begin(); s != Status::ok) return fail(s, reader_);
  scout_.begin();
  return scoutAhead();
}

Status CheckedChain::rewind() {
  if (stopped_ != Status::ok) return stopped_;
  reader_.begin();
  return scoutAhead();
}

Status CheckedChain::next() {
  if (stopped_ != Status::ok) return stopped_;
  if (Status s = reader_.next(); s != Status::ok) return fail(s, reader_);
  return scoutAhead();
}

Status CheckedChain::scoutAhead() {
  std::uint64_t target = kAhead * (std::uint64_t(reader_.index()) + 1);
  if (needed_ != 0) target = std::min(target, kAhead * needed_);
  while (!scoutDone_ && scout_.index() < target) {
    Status s = scout_.next();
    if (s == Status::end) {
      scoutDone_ = true;
      if (std::uint64_t(scout_.index()) + 1 < needed_) {
        problem_ = "the chain of cluster " + std::to_string(first_) + " ends before the file's size";
        stopped_ = Status::damaged;
        return stopped_;
      }
    } else if (s != Status::ok) {
      return fail(s, scout_);
    }
  }
  return Status::ok;
}

}  // namespace vorna::fat
