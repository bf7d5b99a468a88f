// Names and wildcard patterns, matched the way DOS matches them.
#pragma once

#include <string_view>

namespace vorna {

bool hasWildcards(std::string_view text);

// An ASCII letter's capital; every other byte is its own.
constexpr char asciiCapital(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Compares two names ignoring the case of ASCII letters.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// Matches `name` against a DOS pattern field by field (base name and
// extension, split at the last "."), ignoring ASCII case. "?" stands for one
// character, or for none at the end of a field; "*" takes the rest of its field.
bool nameMatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace vorna
