// Values shown in the port's lines: control bytes and trailing blanks as
// their hex values, every other byte as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/visible_bytes.h"

namespace vorna {
namespace {

TEST(VisibleBytes, ControlBytesAndTrailingBlanksAreShownAsHex) {
  const std::pair<std::string, std::string> cases[] = {
      {"/srv/dos", "/srv/dos"},
      {"/srv/dos\r", "/srv/dos<0D>"},
      {"C:\\DAXL  ", "C:\\DAXL<20><20>"},
      {"a b\tc\x7f", "a b<09>c<7F>"},
      {std::string("n\0l", 3), "n<00>l"},
      {"\xe9t\xe9", "\xe9t\xe9"},
      {"   ", "<20><20><20>"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(visibleBytes(text), shown) << text;
}

}  // namespace
}  // namespace vorna
