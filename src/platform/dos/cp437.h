// Code page 437, the character set of DOS: its capitals, and its glyphs as
// UTF-8.
#pragma once

#include <string_view>

namespace vorna {

// The UTF-8 bytes of what a DOS screen shows for `byte`: printable ASCII as
// itself, 0x80-0xFF as their letters, box pieces and signs, the control bytes
// 0x01-0x1F and 0x7F as the glyphs the screen draws for them (U+263A for
// 0x01, U+2190 for ESC, U+2302 for 0x7F) and NUL as a blank. TAB stays a TAB.
std::string_view cp437Glyph(unsigned char byte);

// a-z, and the seven code-page-437 letters that have a capital there; every
// other byte is its own capital.
char cp437Capital(char byte);

}  // namespace vorna
