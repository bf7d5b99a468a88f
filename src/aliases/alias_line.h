// One ALIASIN.LST line: a name, "=", and the file that makes it a mailing list.
#pragma once

#include <optional>
#include <string_view>

namespace vorna {

struct AliasLine {
  std::string_view namePart;  // before the first "=", nothing trimmed
  std::string_view filePart;  // after it, further "=" and blanks included
};

// Splits at the first "="; nothing for a line without one.
std::optional<AliasLine> splitAliasLine(std::string_view line);

// A mailing-list name may not hold "-".
bool isBadListName(std::string_view namePart);

}  // namespace vorna
