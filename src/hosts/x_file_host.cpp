/*
 * Cuts the host name out of an X file's first line without copying: "U bob alpha" gives "alpha".
 */
#include "hosts/x_file_host.h"

#include <algorithm>

namespace vorna {

std::optional<std::string_view> hostNameOfFirstLine(std::string_view firstLine) {
  std::string_view line = firstLine.substr(0, firstLine.find('\n'));
  if (line.empty() || line[0] != 'U') return std::nullopt;
  // A lone "U" gives an empty name, not nothing.
  std::string_view rest = line.substr(std::min<std::size_t>(2, line.size()));
  std::size_t blank = rest.find(' ');
  if (blank != std::string_view::npos) rest.remove_prefix(blank + 1);
  return rest;
}

}  // namespace vorna
