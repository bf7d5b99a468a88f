// A DOS directory search over one host directory: the entries whose names
// match a pattern and whose attributes the mask admits, in byte order of
// their names. It holds one batch of names at a time, so a directory of any
// size costs the same memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_paths.h"

namespace vorna {

struct SearchHit {
  std::string name;
  std::uint8_t attributes = 0;
};

// The attribute byte of the entry named exactly `name` in the host directory
// `directory`, or nothing when no file or directory has that name.
std::optional<std::uint8_t> attributesOfEntry(const std::string& directory, std::string_view name);

class DirectorySearch {
 public:
  // `mask` is already reduced as DOS reduces it.
  std::optional<SearchHit> first(const HostLocation& where, std::uint8_t mask);
  std::optional<SearchHit> next();
  void clear();

 private:
  void refill();

  std::string directory_;
  std::string pattern_;
  std::uint8_t mask_ = 0;
  std::vector<SearchHit> batch_;  // a heap while filling; then sorted, largest first
  std::string lastGiven_;
  bool gaveAny_ = false;
  bool moreInDirectory_ = false;
};

}  // namespace vorna
