// The search order of a host folder: entries sorted by their names' bytes,
// ascending, so that every run on the same tree gives the same order
// whatever order the host keeps them in.
#pragma once

#include <string_view>

namespace vorna {

inline bool comesFirstInSearch(std::string_view a, std::string_view b) { return a < b; }

}  // namespace vorna
