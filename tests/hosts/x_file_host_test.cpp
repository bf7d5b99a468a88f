// The host name an X file's first line carries.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/x_file_host.h"

namespace vorna {
namespace {

using namespace std::string_literals;

TEST(XFileHost, NameIsTheTextAfterTheUserField) {
  struct Case {
    std::string line;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"U news gate", "gate"},
      {"U news gate ", "gate "},            // trailing blank kept
      {"U news gate extra", "gate extra"},  // only the first blank splits
      {"U  gate", "gate"},                  // the empty user field
      {"Ugate", "ate"},                     // the second character is dropped
      {"Unews gate", "gate"},
      {"U news ", ""},
      {"U news", "news"},                   // no blank after the 3rd character
      {"U", ""},
      {"U ", ""},
      {"U news gate\nC rmail x", "gate"},   // only the text before the first LF
      {"U news\ngate", "news"},
      {"\nU news gate", std::nullopt},
      {"u news gate", std::nullopt},
      {" U news gate", std::nullopt},
      {"C rmail someone", std::nullopt},
      {"", std::nullopt},
      {"U n \xe9\x00h\t"s, "\xe9\x00h\t"s},
  };
  for (const Case& c : cases) EXPECT_EQ(hostNameOfFirstLine(c.line), c.name) << c.line;
}

}  // namespace
}  // namespace vorna
