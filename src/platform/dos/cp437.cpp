#include "platform/dos/cp437.h"

#include <array>

namespace vorna {
namespace {

// The Unicode code points of the glyphs a DOS screen draws for the control
// bytes 0x00-0x1F; 0x09 is the TAB itself, kept for the terminal to expand.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x0009, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
};
constexpr char32_t kDeleteGlyph = 0x2302;

// The characters of bytes 0x80-0xFF.
constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

// One entry of the table: at most three UTF-8 bytes, as every glyph above
// lies in the Basic Multilingual Plane.
struct Glyph {
  char bytes[3] = {};
  unsigned char size = 0;
};

constexpr Glyph utf8Of(char32_t c) {
  Glyph g;
  if (c < 0x80) {
    g.bytes[0] = char(c);
    g.size = 1;
  } else if (c < 0x800) {
    g.bytes[0] = char(0xC0 | (c >> 6));
    g.bytes[1] = char(0x80 | (c & 0x3F));
    g.size = 2;
  } else {
    g.bytes[0] = char(0xE0 | (c >> 12));
    g.bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = char(0x80 | (c & 0x3F));
    g.size = 3;
  }
  return g;
}

constexpr char32_t codePointOf(unsigned byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  if (byte < 0x80) return byte;
  return kUpperHalf[byte - 0x80];
}

// The whole table, built once by the compiler: the UTF-8 bytes for every byte.
constexpr std::array<Glyph, 256> makeGlyphTable() {
  std::array<Glyph, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) table[byte] = utf8Of(codePointOf(byte));
  return table;
}

constexpr std::array<Glyph, 256> kGlyphs = makeGlyphTable();

constexpr std::array<unsigned char, 256> makeUpperCaseTable() {
  std::array<unsigned char, 256> table{};
  for (unsigned i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (unsigned c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  // The code-page-437 letters with a capital of their own.
  table[0x84] = 0x8E;  // a umlaut
  table[0x94] = 0x99;  // o umlaut
  table[0x81] = 0x9A;  // u umlaut
  table[0x82] = 0x90;  // e acute
  table[0xA4] = 0xA5;  // n tilde
  table[0x86] = 0x8F;  // a ring
  table[0x87] = 0x80;  // c cedilla
  return table;
}

constexpr std::array<unsigned char, 256> kUpperCase = makeUpperCaseTable();

}  // namespace

std::string_view cp437Glyph(unsigned char byte) {
  const Glyph& g = kGlyphs[byte];
  return {g.bytes, g.size};
}

char cp437Capital(char byte) {
  return static_cast<char>(kUpperCase[static_cast<unsigned char>(byte)]);
}

}  // namespace vorna
