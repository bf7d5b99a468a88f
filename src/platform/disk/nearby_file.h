// Where else on the current drive a file is that the current directory
// lacks: a run started at the drive's root, or one level off, finds its
// board there. The search reads the root and makes one look-up in each
// directory just below it, no more.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

class Disk;

struct NearbyFile {
  // The directories that hold the file, as DOS paths ("C:\DAXL"): the
  // first kNamedAtMost of them in search order.
  std::vector<std::string> directories;
  std::size_t more = 0;  // how many others hold it
  // The host folder of the first of them, when it is a folder of the host.
  std::optional<std::string> firstHostFolder;
};

inline constexpr std::size_t kNamedAtMost = 3;

// The root of the current drive and the directories just below it, the
// current directory left out, that hold a file `name` that DOS sees.
NearbyFile nearbyFile(const Disk& disk, std::string_view name);

}  // namespace vorna
