// A block source over another that the test watches: where each read began
// (plain reads and reads from the system's cache alike) and what was named
// to it ahead of time. Its reads from the system's cache answer as it is
// told; without an answer it cannot tell, as a source of no system.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "platform/fat/block_source.h"

namespace vorna::fat::test {

class WatchedSource final : public BlockSource {
 public:
  explicit WatchedSource(BlockSource& base, std::optional<CachedRead> answer = std::nullopt)
      : base_(base), answer_(answer) {}
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    reads.push_back(offset);
    return base_.readAt(offset, out);
  }
  // Read only when the answer is that the bytes are at hand.
  CachedRead readAtIfCached(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (!answer_) return CachedRead::unknown;
    reads.push_back(offset);
    ++cachedReads;
    if (*answer_ == CachedRead::read && !base_.readAt(offset, out)) return CachedRead::unknown;
    return *answer_;
  }
  void adviseWillRead(std::uint64_t offset, std::uint64_t) override { advised.insert(offset); }
  std::uint64_t size() const override { return base_.size(); }

  std::vector<std::uint64_t> reads;  // of either kind
  int cachedReads = 0;
  std::set<std::uint64_t> advised;  // where each named range began

 private:
  BlockSource& base_;
  std::optional<CachedRead> answer_;
};

}  // namespace vorna::fat::test
