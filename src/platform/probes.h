// The DOS directory-search probes that every check asks its questions with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_attributes.h"

namespace vorna {

// Starts the run's one current search and gives the first matching name, or
// empty text. A pattern ending in ":" or "\" searches inside that directory.
std::string findFirst(std::string_view pattern, std::uint8_t mask);

// The next name of the current search, or empty text when it is exhausted.
std::string findNext();

// The attribute byte of the first entry that matches `path` with mask 0x37,
// or nothing (wildcards, a trailing "\" or ":", no match).
std::optional<std::uint8_t> attributeOf(std::string_view path);

bool isDirectoryAttribute(std::uint8_t attributes);

// At least one normal file matches.
bool fileExists(std::string_view path);

// A normal file or a directory matches.
bool entryExists(std::string_view path);

// Adds "\" unless the text already ends in one ("" becomes "\").
std::string appendBackslash(std::string_view text);

// Removes characters from the end until the last one is "\".
std::string cutBackToLastBackslash(std::string_view text);

}  // namespace vorna
