// A host path as one word of a POSIX shell, for the commands that the port's
// lines give to be typed or pasted as they stand.
#pragma once

#include <string>
#include <string_view>

namespace vorna {

// The text itself when every byte is one that no shell reads specially
// (letters, digits and "%+,-./:=@_"); otherwise the text in single quotes,
// each "'" in it written as '\''.
std::string shellWord(std::string_view text);

}  // namespace vorna
