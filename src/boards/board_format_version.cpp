#include "boards/board_format_version.h"

namespace vorna {

// Exact decimal work on the two bytes: the minor byte holds the fraction's
// digits, so only its trailing zeros go; no binary fraction is involved.
std::string versionText(BoardFormatVersion version) {
  std::string text;
  if (version.major != 0) text += std::to_string(version.major);
  unsigned fraction = version.minor;
  if (fraction != 0) {
    while (fraction % 10 == 0) fraction /= 10;
    text.push_back('.');
    text += std::to_string(fraction);
  }
  if (text.empty()) text.push_back('0');
  return text;
}

}  // namespace vorna
