// How far a drive listing's walk has come: what a progress line shows while
// the walk runs, counted by any of its threads.
#pragma once

#include <atomic>
#include <cstdint>

namespace vorna {

struct WalkCounts {
  std::atomic<std::uint64_t> directories = 0;  // read, the root included
  std::atomic<std::uint64_t> files = 0;        // entries of them that are no directory
};

}  // namespace vorna
