// The version text of the format line.
#include "boards/board_format_version.h"

#include <gtest/gtest.h>

namespace vorna {
namespace {

// Checks that trailing zeros of the minor number are dropped, and a zero major before a fraction
// too: 1 and 20 give "1.2", 0 and 250 give ".25".
TEST(BoardFormatVersion, ShortestDecimalText) {
  struct Case {
    int major, minor;
    const char* text;
  };
  const Case cases[] = {
      {1, 2, "1.2"},   {1, 20, "1.2"},     {2, 0, "2"},       {3, 105, "3.105"},
      {0, 5, ".5"},    {0, 0, "0"},        {1, 100, "1.1"},   {0, 250, ".25"},
      {10, 1, "10.1"}, {255, 255, "255.255"}, {100, 0, "100"}, {0, 101, ".101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(versionText({std::uint8_t(c.major), std::uint8_t(c.minor)}), c.text)
        << c.major << " " << c.minor;
  }
  // Empty braces leave both numbers zero.
  EXPECT_EQ(versionText({}), "0");
}

}  // namespace
}  // namespace vorna
