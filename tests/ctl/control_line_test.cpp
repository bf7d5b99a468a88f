// Taking VORNA.CTL lines apart: comments, keys and the four value forms.
#include <gtest/gtest.h>

#include <string>

#include "ctl/control_line.h"
#include "platform/dos/blanks.h"
#include "platform/dos/cp437.h"

namespace vorna {
namespace {

using namespace std::string_literals;

// The key whose text is exactly `controlKey` (upper case, with its colon).
ControlKey recognizeControlKey(std::string_view controlKey) {
  const ControlKeyInfo* info = findControlKey(controlKey);
  return info ? info->key : ControlKey::none;
}

struct LineCase {
  std::string line;
  bool keyed;
  ControlKey key;
  std::string controlKey;
  std::string upperValue;
  std::string plainValue;
  std::string pathValue;
  std::string switchValue;
};

const LineCase kLineCases[] = {
    // Comments and lines without a key.
    {"; HOST: gate", false, ControlKey::none, "", "", "", "", ""},
    {";", false, ControlKey::none, "", "", "", "", ""},
    {"", false, ControlKey::none, "", "", "", "", ""},
    {"HOST gate", false, ControlKey::none, "", "", "", "", ""},
    // Only the first byte makes a comment: a blank and ";" is a key no one knows.
    {" ;HOST: gate", true, ControlKey::none, ";HOST:", "", "", "", ""},
    // Leading blanks before a key are dropped; lower case is recognised.
    {"   host: Gate", true, ControlKey::host, "HOST:", "GATE", "Gate", "Gate", "GATE"},
    {"Scan Minutes: 30", true, ControlKey::scanMinutes, "SCAN MINUTES:", "30", "30", "30", "30"},
    {"MINUTES:30", true, ControlKey::minutes, "MINUTES:", "30", "30", "30", "30"},
    // A blank before the colon, or a TAB before the key, stays in the key.
    {"HOST : gate", true, ControlKey::none, "HOST :", "", "", "", ""},
    {"\tHOST: gate", true, ControlKey::none, "\tHOST:", "", "", "", ""},
    {"TOPIC  BOARD: x", true, ControlKey::none, "TOPIC  BOARD:", "", "", "", ""},
    // The value begins after the first colon, so a drive's colon stays in it;
    // trailing blanks stay in the path and switch forms only.
    {"UUCPIN:  c:\\Uucp\\Spool  ", true, ControlKey::uucpIn, "UUCPIN:",
     "C:\\UUCP\\SPOOL", "c:\\Uucp\\Spool", "c:\\Uucp\\Spool  ", "C:\\UUCP\\SPOOL  "},
    {"mail log: on ", true, ControlKey::mailLog, "MAIL LOG:", "ON", "on", "on ", "ON "},
    // Tabs are never trimmed.
    {"HOST:\tgate\t", true, ControlKey::host, "HOST:", "\tGATE\t", "\tgate\t", "\tgate\t",
     "\tGATE\t"},
    // An empty value, and one of blanks only: those blanks are trailing ones,
    // so the two forms that keep trailing blanks keep them.
    {"HOST:", true, ControlKey::host, "HOST:", "", "", "", ""},
    {"BOARD:    ", true, ControlKey::board, "BOARD:", "", "", "    ", "    "},
    // The seven code-page-437 letters get their capitals; other high bytes,
    // NUL and a lone LF pass unchanged.
    {"ftpmail: \x84\x94\x81\x82\xa4\x86\x87\x8e\xe1\xff\x00z\nq"s, true, ControlKey::ftpMail,
     "FTPMAIL:", "\x8e\x99\x9a\x90\xa5\x8f\x80\x8e\xe1\xff\x00Z\nQ"s,
     "\x84\x94\x81\x82\xa4\x86\x87\x8e\xe1\xff\x00z\nq"s,
     "\x84\x94\x81\x82\xa4\x86\x87\x8e\xe1\xff\x00z\nq"s,
     "\x8e\x99\x9a\x90\xa5\x8f\x80\x8e\xe1\xff\x00Z\nQ"s},
    // A key with upper-casable high bytes is no known key.
    {"\x84HOST: x", true, ControlKey::none, "\x8eHOST:", "", "", "", ""},
};

TEST(ControlLine, TableOfLines) {
  std::string upperLine = "left over from an earlier line";
  for (const LineCase& c : kLineCases) {
    ControlLineParts parts = analyseControlLine(c.line, upperLine);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parts.keyed, c.keyed);
    EXPECT_EQ(parts.key, c.key);
    EXPECT_EQ(parts.controlKey, c.controlKey);
    EXPECT_EQ(parts.upperValue, c.upperValue);
    EXPECT_EQ(parts.plainValue, c.plainValue);
    EXPECT_EQ(parts.pathValue, c.pathValue);
    EXPECT_EQ(parts.switchValue, c.switchValue);
  }
}

TEST(ControlLine, EverySixteenKeysInOrder) {
  const std::pair<const char*, ControlKey> keys[] = {
      {"UUCICO:", ControlKey::uucico},       {"SCAN MINUTES:", ControlKey::scanMinutes},
      {"MINUTES:", ControlKey::minutes},     {"HOST:", ControlKey::host},
      {"DOMAIN:", ControlKey::domain},       {"ORGANIZATION:", ControlKey::organization},
      {"BOARD:", ControlKey::board},         {"TOPIC BOARD:", ControlKey::topicBoard},
      {"UUCPIN:", ControlKey::uucpIn},       {"UUCPOUT:", ControlKey::uucpOut},
      {"ENCLOSURE:", ControlKey::enclosure}, {"USERLOG:", ControlKey::userLog},
      {"LOGFILE:", ControlKey::logFile},     {"MAIL LOG:", ControlKey::mailLog},
      {"UUCPNAME:", ControlKey::uucpName},   {"FTPMAIL:", ControlKey::ftpMail},
  };
  for (const auto& [text, key] : keys) EXPECT_EQ(recognizeControlKey(text), key) << text;
  for (const char* other : {"", "HOST", "HOST::", "host:", "XHOST:", "HOST: ", "MAILLOG:"})
    EXPECT_EQ(recognizeControlKey(other), ControlKey::none) << other;
}

TEST(ControlLine, UpperCaseTouchesOnlyItsLetters) {
  const std::pair<unsigned, unsigned> pairs[] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A},
                                                 {0x82, 0x90}, {0xA4, 0xA5}, {0x86, 0x8F},
                                                 {0x87, 0x80}};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned expected = byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
    for (auto [small, capital] : pairs)
      if (byte == small) expected = capital;
    EXPECT_EQ(static_cast<unsigned char>(cp437Capital(static_cast<char>(byte))), expected)
        << byte;
  }
}

TEST(ControlLine, BlanksAreSpacesOnly) {
  EXPECT_EQ(trimBlanks("  a b  "), "a b");
  EXPECT_EQ(trimBlanks("    "), "");
  EXPECT_EQ(trimBlanks(" \t a\t "), "\t a\t");
  EXPECT_EQ(trimLeadingBlanks("  a  "), "a  ");
  EXPECT_EQ(trimLeadingBlanks("   "), "   ");
  EXPECT_EQ(trimLeadingBlanks(""), "");
  EXPECT_EQ(trimTrailingBlanks("  a b \t  "), "  a b \t");
  EXPECT_EQ(trimTrailingBlanks("   "), "");
  EXPECT_EQ(trimTrailingBlanks(""), "");
}

// The scan's buffer keeps its room, and a long line is taken apart whole.
TEST(ControlLine, LongLineKeepsItsValue) {
  std::string line = "  logfile:" + std::string(32000, 'a') + " ";
  std::string upperLine;
  ControlLineParts parts = analyseControlLine(line, upperLine);
  EXPECT_EQ(parts.key, ControlKey::logFile);
  EXPECT_EQ(parts.controlKey, "LOGFILE:");
  EXPECT_EQ(parts.upperValue, std::string(32000, 'A'));
  EXPECT_EQ(parts.pathValue, std::string(32000, 'a') + " ");
  EXPECT_EQ(upperLine.size(), line.size());
}

}  // namespace
}  // namespace vorna
