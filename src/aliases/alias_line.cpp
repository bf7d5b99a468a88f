/*
 * Splits an alias line into two views of the caller's bytes, valid only while those last: "a=b=c"
 * gives "a" and "b=c".
 */
#include "aliases/alias_line.h"

namespace vorna {

std::optional<AliasLine> splitAliasLine(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return AliasLine{line.substr(0, equals), line.substr(equals + 1)};
}

bool isBadListName(std::string_view namePart) {
  return namePart.find('-') != std::string_view::npos;
}

}  // namespace vorna
