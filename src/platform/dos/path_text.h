// Small edits of DOS path text, as the checks build the paths they probe.
#pragma once

#include <string>
#include <string_view>

namespace vorna {

// Adds "\" unless the text already ends in one ("" becomes "\").
std::string appendBackslash(std::string_view text);

// Removes characters from the end until the last one is "\".
std::string cutBackToLastBackslash(std::string_view text);

}  // namespace vorna
