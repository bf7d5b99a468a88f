// Wildcard patterns and case-blind names, matched field by field as DOS does.
#include "platform/dos/dos_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vorna {
namespace {

struct MatchCase {
  std::string_view name;
  std::string_view pattern;
  bool matches;
};

TEST(DosName, PatternMatchesFieldByField) {
  const MatchCase cases[] = {
      // Plain names: the whole name, either letter case.
      {"VORNA.CTL", "vorna.ctl", true},
      {"vorna.ctl", "VORNA.CTL", true},
      {"VORNA.CTL", "VORNA.CT", false},
      {"VORNA.CT", "VORNA.CTL", false},
      {"VORNA", "VORNA.CTL", false},
      {"README", "readme", true},
      {"README", "READ", false},
      // Only ASCII letters are folded.
      {"\x8e" "BC", "\x84" "bc", false},
      {"\x8e" "BC", "\x8e" "bc", true},
      // "?" is one character; a run of them at a field's end also fewer.
      {"VORNA.CTL", "VORN?.CTL", true},
      {"VORN.CTL", "VORN?.CTL", true},
      {"VOR.CTL", "VORN?.CTL", false},
      {"A.X", "A??.X", true},
      {"AB.X", "A??.X", true},
      {"ABC.X", "A??.X", true},
      {"ABCD.X", "A??.X", false},
      {"AXB.X", "A?B.X", true},
      {"AB.X", "A?B.X", false},
      {"X.C", "X.C?", true},
      {"X.CT", "X.C?", true},
      {"X.CTL", "X.C?", false},
      {"X", "X.???", true},
      {"AB", "?", false},
      {"A", "?", true},
      // "*" takes the rest of its field; what follows it there is ignored.
      {"ANYTHING.TXT", "*.*", true},
      {"NOEXT", "*.*", true},
      {".profile", "*.*", true},
      {"a.b.c", "*.*", true},
      {"NOEXT", "*", true},
      {"FILE.TXT", "*", false},
      {"FILE.x", "*.x", true},
      {"FILE.X", "*.x", true},
      {"FILE.XY", "*.x", false},
      {"FILE", "*.x", false},
      {"ABC.X", "A*B.X", true},
      {"AZZZ.X", "A*B.X", true},
      {"A.X", "A*B.X", true},
      {"BA.X", "A*B.X", false},
      {"ABC.Y", "A*B.X", false},
      {"A.XYZ", "A.X*", true},
      {"A.X", "A.X*", true},
      {"A.Y", "A.X*Y", false},
      // The extension follows the last ".".
      {"a.b.c", "a.b.?", true},
      {"a.b.c", "*.c", true},
      {"a.b.c", "*.b", false},
      {"a.b.c", "a.*", false},
      {".profile", "*", false},
      {".profile", ".*", true},
      {".profile", ".PROFILE", true},
      // A final "." leaves the extension empty.
      {"abc.", "abc", true},
      {"abc", "abc.", true},
      {"abc", "abc.*", true},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(nameMatchesPattern(c.name, c.pattern), c.matches)
        << '"' << c.name << "\" against \"" << c.pattern << '"';
}

TEST(DosName, WildcardsAndCaseBlindNames) {
  EXPECT_TRUE(hasWildcards("*.x"));
  EXPECT_TRUE(hasWildcards("a?"));
  EXPECT_FALSE(hasWildcards("C:\\UUCP\\SPOOL"));
  EXPECT_FALSE(hasWildcards(""));

  EXPECT_TRUE(sameNameIgnoringCase("Spool", "SPOOL"));
  EXPECT_TRUE(sameNameIgnoringCase("", ""));
  EXPECT_FALSE(sameNameIgnoringCase("SPOOL", "SPOOLS"));
  EXPECT_FALSE(sameNameIgnoringCase("SP?OL", "SPOOL"));  // no wildcards here
  EXPECT_FALSE(sameNameIgnoringCase("\x84", "\x8e"));
  EXPECT_FALSE(sameNameIgnoringCase(std::string_view("A\0B", 3), std::string_view("A\0C", 3)));
}

}  // namespace
}  // namespace vorna
