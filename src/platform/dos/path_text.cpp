/*
 * Edits the end of a path text on a copy.
 */
#include "platform/dos/path_text.h"

namespace vorna {

std::string appendBackslash(std::string_view text) {
  std::string result(text);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

// "C:\AB" becomes "C:\"; without a backslash nothing is left.
std::string cutBackToLastBackslash(std::string_view text) {
  while (!text.empty() && text.back() != '\\') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace vorna
