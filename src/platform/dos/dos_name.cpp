#include "platform/dos/dos_name.h"

namespace vorna {
namespace {

struct Fields {
  std::string_view base;
  std::string_view extension;
};

// A name's extension is what follows its last "."; no "." means none.
Fields splitFields(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// DOS compares names in their blank-padded form, so a "?" facing the end of
// the name matches (a blank), while a letter there does not.
bool fieldMatches(std::string_view field, std::string_view pattern) {
  std::size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < field.size()) ++i;
      continue;
    }
    if (i >= field.size() || asciiCapital(field[i]) != asciiCapital(p)) return false;
    ++i;
  }
  return i == field.size();
}

}  // namespace

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiCapital(a[i]) != asciiCapital(b[i])) return false;
  return true;
}

bool nameMatchesPattern(std::string_view name, std::string_view pattern) {
  Fields n = splitFields(name);
  Fields p = splitFields(pattern);
  return fieldMatches(n.base, p.base) && fieldMatches(n.extension, p.extension);
}

}  // namespace vorna
