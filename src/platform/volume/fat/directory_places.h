// Where the directories that a run has met begin, so that a search, a
// look-up or an open in a directory met before does not walk from the root
// again: a fixed number of paths, each with the first cluster it leads to
// and those of the directories above it. A path's place in the table is
// chosen by a hash of its names, so that a look-up reads a few slots only;
// of the few slots that a path may take, the least recently used goes first.
// What it holds is what a walk from the root would find again: the image
// does not change under the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/volume/volume.h"

namespace vorna {

// A directory found: its first cluster, and those of the directories that
// hold it, from the root down.
struct DirectoryAt {
  std::uint32_t cluster = 0;
  std::vector<std::uint32_t> ancestors;
};

class DirectoryPlaces {
 public:
  // Room for the directories of a drive's X files, which the walk records.
  static constexpr std::size_t kPlaces = 1024;
  static constexpr std::size_t kProbes = 8;

  // How many of the leading names of `path` lead to a directory remembered,
  // the most that do; `at` is that directory (the root for none).
  std::size_t longestKnown(VolumePath path, DirectoryAt& at);
  // The directory that `path`, then `last` when it is not empty, lead to.
  void remember(VolumePath path, std::string_view last, const DirectoryAt& at);
  // Whether `path`, then `last`, lead to a directory remembered.
  bool knows(VolumePath path, std::string_view last);

 private:
  struct Place {
    std::vector<std::string> names;
    DirectoryAt at;
    std::uint64_t hash = 0;
    std::uint64_t lastUse = 0;  // 0: empty
  };
  Place* find(VolumePath path, std::string_view last, std::uint64_t hash);

  std::array<Place, kPlaces> places_{};
  std::uint64_t clock_ = 0;
};

}  // namespace vorna
