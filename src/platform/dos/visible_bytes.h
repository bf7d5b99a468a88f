// Text of the user's (a variable's value, a path) as the port's lines show
// it, so that a stray carriage return cannot hide the start of a line on a
// terminal, nor a trailing blank pass unseen.
#pragma once

#include <string>
#include <string_view>

namespace vorna {

// Each control byte (below 32, and 127) and each blank at the end as its
// hex value in angle brackets, "<0D>", "<20>", as the trace shows them;
// every other byte as it is.
std::string visibleBytes(std::string_view text);

}  // namespace vorna
