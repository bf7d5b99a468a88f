// The host name an X file's first line carries, compared with a model of the
// rule: only the text before the first LF counts; it must begin with a
// capital "U"; the name is its text from the 3rd character on, and of that
// the part after its first blank when it holds one. Nothing else is trimmed.
//
// Input: the first line (any bytes).
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "hosts/x_file_host.h"

namespace {

std::optional<std::string_view> model(std::string_view line) {
  std::size_t lf = line.find('\n');
  if (lf != std::string_view::npos) line = line.substr(0, lf);
  if (line.empty() || line[0] != 'U') return std::nullopt;
  std::string_view name = line.size() > 2 ? line.substr(2) : std::string_view();
  std::size_t blank = name.find(' ');
  return blank == std::string_view::npos ? name : name.substr(blank + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(bytes), size);
  std::optional<std::string_view> name = vorna::hostNameOfFirstLine(line);
  std::optional<std::string_view> expected = model(line);
  FUZZ_CHECK(name.has_value() == expected.has_value());
  if (!name) return 0;
  FUZZ_CHECK(*name == *expected);
  FUZZ_CHECK(name->find('\n') == std::string_view::npos);
  // A view of the line, in place: the name is its tail before the first LF.
  std::size_t lf = std::min(line.find('\n'), line.size());
  FUZZ_CHECK(name->empty() || (name->data() >= line.data() &&
                               name->data() + name->size() == line.data() + lf));
  return 0;
}
