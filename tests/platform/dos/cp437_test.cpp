// Code page 437 on a terminal: the glyph table, and what each kind of
// terminal is sent for a byte.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/dos/cp437.h"
#include "platform/os/terminal.h"
#include "platform/terminal/terminal_text.h"

namespace vorna {
namespace {

// The one code point that `bytes` encode, or -1 when they are not exactly one
// well-formed UTF-8 character.
long decodeOne(std::string_view bytes) {
  if (bytes.empty()) return -1;
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  std::size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                     : (lead >> 3) == 0x1E ? 4 : 0;
  if (size == 0 || bytes.size() != size) return -1;
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  long c = lead & kLeadMask[size];
  for (std::size_t i = 1; i < size; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if ((b >> 6) != 0x2) return -1;
    c = (c << 6) | (b & 0x3F);
  }
  static constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[size]) return -1;  // an overlong form
  return c;
}

std::string hex(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

TEST(Cp437, ControlBytesShowTheirScreenGlyphs) {
  const long expected[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
      0x25D8, 0x0009, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
  };
  for (unsigned byte = 0; byte < 32; ++byte)
    EXPECT_EQ(decodeOne(cp437Glyph(static_cast<unsigned char>(byte))), expected[byte])
        << hex(byte);
  EXPECT_EQ(decodeOne(cp437Glyph(0x7F)), 0x2302);
}

TEST(Cp437, LettersAndBoxPieces) {
  const struct {
    unsigned char byte;
    long codePoint;
  } cases[] = {
      {0x80, 0x00C7}, {0x81, 0x00FC}, {0x84, 0x00E4}, {0x8E, 0x00C4}, {0x94, 0x00F6},
      {0x99, 0x00D6}, {0x9A, 0x00DC}, {0x9B, 0x00A2}, {0x9D, 0x00A5}, {0x9E, 0x20A7},
      {0xA4, 0x00F1}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xBA, 0x2551}, {0xBF, 0x2510},
      {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xD9, 0x2518}, {0xDB, 0x2588},
      {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xEC, 0x221E}, {0xF8, 0x00B0}, {0xFE, 0x25A0},
      {0xFF, 0x00A0},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeOne(cp437Glyph(c.byte)), c.codePoint) << hex(c.byte);
}

TEST(Cp437, EveryEntryIsOneCharacterThatCannotDriveATerminal) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    long c = decodeOne(cp437Glyph(static_cast<unsigned char>(byte)));
    ASSERT_GE(c, 0) << hex(byte);
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(c, long(byte)) << hex(byte);
      continue;
    }
    EXPECT_FALSE(c < 0x20 && c != '\t') << hex(byte);
    EXPECT_FALSE(c >= 0x7F && c < 0xA0) << hex(byte);
  }
}

TEST(TerminalText, CharsetNames) {
  const struct {
    const char* codeset;
    TerminalCharset charset;
  } cases[] = {
      {"UTF-8", TerminalCharset::utf8},          {"utf8", TerminalCharset::utf8},
      {"UTF8", TerminalCharset::utf8},           {"IBM437", TerminalCharset::dosCodePage},
      {"cp437", TerminalCharset::dosCodePage},   {"IBM850", TerminalCharset::dosCodePage},
      {"CP866", TerminalCharset::dosCodePage},   {"ANSI_X3.4-1968", TerminalCharset::other},
      {"ISO-8859-1", TerminalCharset::other},    {"ISO-8859-15", TerminalCharset::other},
      {"CP1252", TerminalCharset::other},        {"KOI8-R", TerminalCharset::other},
      {"IBM4370", TerminalCharset::other},       {"UTF-16", TerminalCharset::other},
      {"", TerminalCharset::other},
  };
  for (const auto& c : cases) EXPECT_EQ(terminalCharsetNamed(c.codeset), c.charset) << c.codeset;
}

TEST(TerminalText, WhatEachTerminalIsSent) {
  using enum TerminalCharset;
  const struct {
    unsigned char byte;
    TerminalCharset charset;
    std::string_view sent;
  } cases[] = {
      {'A', utf8, "A"},          {0x84, utf8, "\xC3\xA4"},   {0x1B, utf8, "\xE2\x86\x90"},
      {'\t', utf8, "\t"},        {'\n', utf8, "\xE2\x97\x99"},
      {'A', dosCodePage, "A"},   {'\t', dosCodePage, "\t"},  {0x1B, dosCodePage, "?"},
      {0x00, dosCodePage, "?"},  {0x7F, dosCodePage, "?"},   {0x84, dosCodePage, "\x84"},
      {0x9B, dosCodePage, "\x9B"}, {0xC4, dosCodePage, "\xC4"},
      {'A', other, "A"},         {'\t', other, "\t"},        {0x07, other, "?"},
      {0x80, other, "?"},        {0x9B, other, "?"},         {0x9F, other, "?"},
      {0xA0, other, "\xA0"},     {0xE4, other, "\xE4"},      {0xFF, other, "\xFF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminalForm(c.byte, c.charset), c.sent)
        << hex(c.byte) << " charset " << int(c.charset);
}

// Every byte, for every kind of terminal: what is sent is one character that
// cannot drive the terminal. A UTF-8 terminal gets one valid character; the
// others get one byte, never a C0 control but TAB nor DEL, and a terminal of
// unknown character set no byte of the C1 range either.
TEST(TerminalText, NoByteReachesATerminalAsAControlCode) {
  using enum TerminalCharset;
  for (TerminalCharset charset : {utf8, dosCodePage, other}) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      std::string_view sent = terminalForm(static_cast<unsigned char>(byte), charset);
      SCOPED_TRACE(hex(byte) + " charset " + std::to_string(int(charset)));
      if (charset == utf8) {
        long c = decodeOne(sent);
        ASSERT_GE(c, 0);
        EXPECT_FALSE(c < 0x20 && c != '\t');
        EXPECT_FALSE(c >= 0x7F && c < 0xA0);
        continue;
      }
      ASSERT_EQ(sent.size(), 1u);
      auto b = static_cast<unsigned char>(sent[0]);
      EXPECT_TRUE((b >= 0x20 && b != 0x7F) || b == '\t');
      if (charset == other) {
        EXPECT_FALSE(b >= 0x80 && b < 0xA0);
      }
    }
  }
}

// The user's locale is read from the environment, and the program's own C
// locale stays in force, so nothing else changes its behaviour. (Windows
// takes the console's code page instead: POSIX only.)
#ifndef _WIN32
TEST(TerminalText, LocaleAskedWithoutChangingIt) {
  const char* before = std::getenv("LC_ALL");
  std::string saved = before ? before : "";
  for (auto [locale, charset] : {std::pair{"C.UTF-8", TerminalCharset::utf8},
                                 std::pair{"C", TerminalCharset::other}}) {
    ::setenv("LC_ALL", locale, 1);
    EXPECT_EQ(terminalCharsetNamed(os::localeCharacterSet()), charset) << locale;
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << locale;
  }
  if (before)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}
#endif

}  // namespace
}  // namespace vorna
