// Splitting ALIASIN.LST lines at their first "=".
#include "aliases/alias_line.h"

#include <gtest/gtest.h>

#include <string>

namespace vorna {
namespace {

TEST(AliasLine, SplitsAtTheFirstEquals) {
  struct Case {
    std::string line;
    bool split;
    std::string name, file;
  };
  // Lengths are given where a value holds a NUL, since a plain literal would stop at the first
  // one: the 6 bytes n, NUL, a, "=", 0x84, NUL split into 3 and 2.
  const Case cases[] = {
      {"list=C:\\VORNA\\LIST.TXT", true, "list", "C:\\VORNA\\LIST.TXT"},
      {"a=b=c", true, "a", "b=c"},
      {"=file", true, "", "file"},
      {"name=", true, "name", ""},
      {"=", true, "", ""},
      {" my list = file ", true, " my list ", " file "},
      {std::string("n\0a=\x84\0", 6), true, std::string("n\0a", 3), std::string("\x84\0", 2)},
      {"no equals sign", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    auto alias = splitAliasLine(c.line);
    ASSERT_EQ(alias.has_value(), c.split) << c.line;
    // Cases without "=" stop here, as an empty optional has no parts to compare; a wrong has_value
    // has already ended the test above.
    if (!alias) continue;
    EXPECT_EQ(alias->namePart, c.name) << c.line;
    EXPECT_EQ(alias->filePart, c.file) << c.line;
  }
}

TEST(AliasLine, BadListNamesHoldAMinus) {
  EXPECT_TRUE(isBadListName("my-list"));
  EXPECT_TRUE(isBadListName("-"));
  EXPECT_TRUE(isBadListName("list- "));
  EXPECT_FALSE(isBadListName(""));
  // Neither the underscore nor the byte 0x96 is the ASCII minus, 0x2D.
  EXPECT_FALSE(isBadListName("my_list\x96"));
}

}  // namespace
}  // namespace vorna
