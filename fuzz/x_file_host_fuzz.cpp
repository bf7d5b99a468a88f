// The host name an X file's first line carries, compared with a model of the
// rule: only the text before the first LF counts; it must begin with a
// capital "U"; the name is its text from the 3rd character on, and of that
// the part after its first blank when it holds one. Nothing else is trimmed.
//
// Input: any bytes, taken once as the first line itself and once as a whole
// X file whose first line the line reader gives. A first line that was cut
// at the line limit counts only when an LF comes before the cut, and then
// gives the name that the whole line gives.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "hosts/x_file_host.h"
#include "platform/dos/line_reader.h"

namespace {

std::optional<std::string_view> model(std::string_view line) {
  std::size_t lf = line.find('\n');
  if (lf != std::string_view::npos) line = line.substr(0, lf);
  if (line.empty() || line[0] != 'U') return std::nullopt;
  std::string_view name = line.size() > 2 ? line.substr(2) : std::string_view();
  std::size_t blank = name.find(' ');
  return blank == std::string_view::npos ? name : name.substr(blank + 1);
}

class MemorySource final : public vorna::ChunkSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long read(char* buffer, std::size_t size) override {
    std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return long(n);
  }

 private:
  std::string_view bytes_;
};

void checkAsFile(std::string_view file) {
  MemorySource source(file);
  vorna::LineReader reader(4096);
  reader.reset(&source);
  if (reader.atEnd()) return;  // an empty X file
  std::string_view line = reader.readLine();
  if (reader.lineTruncated() && line.find('\n') == std::string_view::npos) return;
  std::string_view whole = file.substr(0, std::min(file.find_first_of("\r\x1a"), file.size()));
  FUZZ_CHECK(vorna::hostNameOfFirstLine(line) == model(whole));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(bytes), size);
  checkAsFile(line);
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
