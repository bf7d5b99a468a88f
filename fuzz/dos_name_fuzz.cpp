// Wildcard matching of names, compared with a model written from the rule:
// name and pattern are split at their last "." into base name and extension;
// in each field "?" matches any one character, or nothing once the name's
// field has ended; "*" matches the rest of the field and ends the pattern's
// field; ASCII letters match without regard to case.
//
// Input: one byte for the name's length, the name, then the pattern.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/dos/dos_name.h"

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string withCase(std::string_view text, bool upper) {
  std::string result(text);
  for (char& c : result) {
    if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return result;
}

std::string_view baseOf(std::string_view name) { return name.substr(0, name.rfind('.')); }
std::string_view extensionOf(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool modelField(std::string_view field, std::string_view pattern) {
  std::size_t star = pattern.find('*');
  std::string_view head = pattern.substr(0, star);
  for (std::size_t k = 0; k < head.size(); ++k) {
    if (head[k] == '?') continue;
    if (k >= field.size() || fold(field[k]) != fold(head[k])) return false;
  }
  return star != std::string_view::npos || field.size() <= head.size();
}

bool model(std::string_view name, std::string_view pattern) {
  return modelField(baseOf(name), baseOf(pattern)) &&
         modelField(extensionOf(name), extensionOf(pattern));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  vorna::fuzz::InputSplitter input(bytes, size);
  std::string_view name = input.bytes(input.byte());
  std::string_view pattern = input.rest();

  bool matches = vorna::nameMatchesPattern(name, pattern);
  FUZZ_CHECK(matches == model(name, pattern));
  FUZZ_CHECK(vorna::nameMatchesPattern(name, name));
  FUZZ_CHECK(vorna::nameMatchesPattern(name, "*.*"));
  FUZZ_CHECK(vorna::nameMatchesPattern(name, "*") == extensionOf(name).empty());
  FUZZ_CHECK(vorna::nameMatchesPattern(name, "*.x") == vorna::sameNameIgnoringCase(extensionOf(name), "x"));
  for (bool upperName : {false, true})
    for (bool upperPattern : {false, true})
      FUZZ_CHECK(vorna::nameMatchesPattern(withCase(name, upperName),
                                           withCase(pattern, upperPattern)) == matches);

  FUZZ_CHECK(vorna::hasWildcards(pattern) ==
             (pattern.find_first_of("*?") != std::string_view::npos));
  bool same = vorna::sameNameIgnoringCase(name, pattern);
  FUZZ_CHECK(same == (withCase(name, true) == withCase(pattern, true)));
  // Without wildcards a pattern is a name: equal names always match.
  if (same) FUZZ_CHECK(matches);
  return 0;
}
