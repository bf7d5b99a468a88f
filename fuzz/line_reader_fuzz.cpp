// The text line reader under any bytes and any split of them into blocks.
//
// Input: two bytes for the reader's buffer size (1 to 65536), one byte of
// flags (low three bits: how many block lengths follow; bit 3: the source
// ends with a read error instead of a clean end), that many 16-bit block
// lengths (0: as much as the reader asks for), then the file's bytes.
//
// Every line is checked against the bytes themselves: it is the text from
// where the previous line end stopped up to the next CR or Ctrl-Z, cut at
// kMaxLineLength; lineTruncated() says exactly when it was cut; a CR and
// one LF right after it are consumed as the line end; reading stops at the
// first Ctrl-Z or the end. So the lines and their line ends give back the
// input up to its first Ctrl-Z, whatever the block boundaries were.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/line_reader.h"

namespace {

using vorna::kMaxLineLength;

class SplitSource final : public vorna::ChunkSource {
 public:
  SplitSource(std::string_view data, std::vector<std::uint16_t> lengths, bool failAtEnd)
      : data_(data), lengths_(std::move(lengths)), failAtEnd_(failAtEnd) {}

  long read(char* buffer, std::size_t size) override {
    // Once a source has ended or failed the reader must not ask again:
    // that is what keeps a loop on a failing file finite.
    FUZZ_CHECK(!ended_);
    FUZZ_CHECK(size > 0);
    if (data_.empty()) {
      ended_ = true;
      return failAtEnd_ ? -1 : 0;
    }
    std::size_t n = std::min(size, data_.size());
    if (!lengths_.empty()) {
      std::size_t wanted = lengths_[next_++ % lengths_.size()];
      if (wanted != 0) n = std::min(n, wanted);
    }
    std::memcpy(buffer, data_.data(), n);
    data_.remove_prefix(n);
    return long(n);
  }

 private:
  std::string_view data_;
  std::vector<std::uint16_t> lengths_;
  std::size_t next_ = 0;
  bool failAtEnd_;
  bool ended_ = false;
};

// Reads `data` to its end through `reader` and checks every line.
void readAndCheck(vorna::LineReader& reader, SplitSource& source, std::string_view data) {
  reader.reset(&source);
  std::size_t textEnd = std::min(data.find('\x1a'), data.size());
  std::size_t position = 0;
  while (!reader.atEnd()) {
    FUZZ_CHECK(position < textEnd);  // the reader saw text the model did not
    std::string_view line = reader.readLine();
    bool truncated = reader.lineTruncated();

    std::size_t stop = std::min(data.find_first_of("\r\x1a", position), data.size());
    std::size_t fullLength = stop - position;
    FUZZ_CHECK(line.size() <= kMaxLineLength);
    FUZZ_CHECK(truncated == (fullLength > kMaxLineLength));
    FUZZ_CHECK(line.size() == std::min(fullLength, kMaxLineLength));
    FUZZ_CHECK(line == data.substr(position, line.size()));

    std::size_t before = position;
    position = stop;
    if (position < data.size() && data[position] == '\r') {
      ++position;
      if (position < data.size() && data[position] == '\n') ++position;
    }
    FUZZ_CHECK(position > before);  // every line consumes input: no endless loop
  }
  FUZZ_CHECK(position == textEnd);  // nothing before the first Ctrl-Z was lost
  // The end is final.
  FUZZ_CHECK(reader.atEnd());
  FUZZ_CHECK(reader.readLine().empty());
  FUZZ_CHECK(!reader.lineTruncated());
  FUZZ_CHECK(reader.atEnd());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  vorna::fuzz::InputSplitter input(bytes, size);
  std::size_t bufferSize = std::size_t(input.word()) + 1;
  std::uint8_t flags = input.byte();
  std::vector<std::uint16_t> lengths;
  for (int i = 0; i < (flags & 7); ++i) lengths.push_back(input.word());
  bool failAtEnd = (flags & 8) != 0;
  std::string_view data = input.rest();

  vorna::LineReader reader(bufferSize);
  SplitSource split(data, lengths, failAtEnd);
  readAndCheck(reader, split, data);

  // The same reader, reset onto a source that hands over everything at once,
  // must carry nothing over from the first file.
  SplitSource whole(data, {}, !failAtEnd);
  readAndCheck(reader, whole, data);
  return 0;
}
