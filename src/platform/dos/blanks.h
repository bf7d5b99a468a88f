// The blanks that DOS text is trimmed of: spaces (32) only, never tabs or
// other control bytes.
#pragma once

#include <string_view>

namespace vorna {

// Leading blanks are those in front of the first other byte, so a text of
// blanks alone has none: they are all trailing.
std::string_view trimLeadingBlanks(std::string_view text);
std::string_view trimTrailingBlanks(std::string_view text);
std::string_view trimBlanks(std::string_view text);

}  // namespace vorna
