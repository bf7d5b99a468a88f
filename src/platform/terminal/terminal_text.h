// What a terminal is sent for the bytes of a report line: DOS text shown the
// way a DOS screen showed it, and never a byte that would drive the terminal
// (an echoed ESC could otherwise retitle the window or hide text).
#pragma once

#include <string_view>

namespace vorna {

// The character sets a terminal may show, as far as the console cares.
enum class TerminalCharset {
  utf8,         // DOS text is drawn as code page 437 through UTF-8
  dosCodePage,  // the terminal's own DOS code page draws every byte above 127
  other,        // ASCII or an ISO 8859 set, where 0x80-0x9F are control codes
};

// Which of these a locale's character-set name (nl_langinfo's CODESET) is.
TerminalCharset terminalCharsetNamed(std::string_view codeset);

// The bytes the terminal is sent for one byte of a report line.
std::string_view terminalForm(unsigned char byte, TerminalCharset charset);

}  // namespace vorna
