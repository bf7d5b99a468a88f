#include "boards/host_format_version.h"

namespace vorna {
namespace {

// Decimal digits of a byte, appended to `text`.
void appendDecimal(std::string& text, unsigned value) {
  char digits[3];
  std::size_t count = 0;
  do {
    digits[count++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) text.push_back(digits[--count]);
}

}  // namespace

// Exact decimal work on the two bytes: the minor byte holds the fraction's
// digits, so only its trailing zeros go; no binary fraction is involved.
std::string versionText(HostFormatVersion version) {
  std::string text;
  if (version.major != 0) appendDecimal(text, version.major);
  unsigned fraction = version.minor;
  if (fraction != 0) {
    while (fraction % 10 == 0) fraction /= 10;
    text.push_back('.');
    appendDecimal(text, fraction);
  }
  if (text.empty()) text.push_back('0');
  return text;
}

}  // namespace vorna
