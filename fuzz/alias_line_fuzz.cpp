// Splitting an ALIASIN.LST line at its first "=": the name part before it
// (nothing trimmed, no "=" in it), the file part after it (further "=" and
// blanks included); the two parts and the "=" give back the line exactly.
// A line without "=" gives nothing. A list name is bad when it holds "-".
#include <optional>
#include <string>
#include <string_view>

#include "aliases/alias_line.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(bytes), size);
  std::optional<vorna::AliasLine> split = vorna::splitAliasLine(line);
  FUZZ_CHECK(split.has_value() == (line.find('=') != std::string_view::npos));
  if (split) {
    FUZZ_CHECK(split->namePart.find('=') == std::string_view::npos);
    FUZZ_CHECK(std::string(split->namePart) + "=" + std::string(split->filePart) == line);
    // Views of the line itself, in place.
    FUZZ_CHECK(split->namePart.data() == line.data());
    FUZZ_CHECK(split->filePart.data() == line.data() + split->namePart.size() + 1);
    FUZZ_CHECK(vorna::isBadListName(split->namePart) ==
               (split->namePart.find('-') != std::string_view::npos));
  }
  FUZZ_CHECK(vorna::isBadListName(line) == (line.find('-') != std::string_view::npos));
  return 0;
}
