// Host paths keep "/" between their components; a directory path may already
// end in one (the root "/").
#pragma once

#include <string>
#include <string_view>

namespace vorna {

inline std::string joinHostPath(std::string directory, std::string_view name) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  directory += name;
  return directory;
}

}  // namespace vorna
