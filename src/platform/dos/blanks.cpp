/*
 * Cuts spaces off the ends of a text by narrowing the view, so no byte is copied and the caller's
 * storage must outlive the result.
 */
#include "platform/dos/blanks.h"

namespace vorna {
namespace {

constexpr char kBlank = ' ';

}  // namespace

std::string_view trimLeadingBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlank);
  return first == std::string_view::npos ? text : text.substr(first);
}

std::string_view trimTrailingBlanks(std::string_view text) {
  std::size_t last = text.find_last_not_of(kBlank);
  // A last other byte at index 4 keeps 5 bytes.
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view trimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return trimTrailingBlanks(text.substr(first));
}

}  // namespace vorna
