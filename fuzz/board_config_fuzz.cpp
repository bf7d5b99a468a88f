// The CONFIG.CTL record reader over any bytes, compared with a reference
// reader written straight from the record layout: a type byte, a length
// n = lo + 255 * hi and n data bytes; 0xFF gives the version (first and last
// data byte), 0x0A a board (name: the first 16 data bytes less trailing
// blanks; flags: data bytes 21 and 22), 0x09 takes one byte more and gives it
// back unless it is 0x00, 0x01-0x08 and 0x0B-0x11 are passed over, and every
// other type is its header alone. No record is read from 4 bytes or fewer;
// a header cut short by the end ends the records; boards past the 64th are
// passed over.
//
// Besides the equality, the source checks how it is used: never moved before
// its start or beyond its end, no read larger than a fixed buffer, at most one
// record per byte, and no more bytes taken than twice the length.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "boards/board_config_reader.h"
#include "boards/board_format_version.h"
#include "fuzz_check.h"

namespace {

using vorna::kMaxBoards;

class WatchedSource final : public vorna::ByteSource {
 public:
  explicit WatchedSource(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t length() const override { return bytes_.size(); }
  std::uint64_t position() const override { return position_; }
  std::size_t read(std::uint8_t* out, std::size_t size) override {
    FUZZ_CHECK(size <= kLargestRead);
    std::size_t n = std::min(size, bytes_.size() - position_);
    if (n > 0) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    taken += n;
    return n;
  }
  std::uint64_t skip(std::uint64_t count) override {
    std::size_t n = std::size_t(std::min<std::uint64_t>(count, bytes_.size() - position_));
    position_ += n;
    taken += n;
    return n;
  }
  void stepBack(std::uint64_t count) override {
    FUZZ_CHECK(count <= position_);  // the reader only gives back what it took
    position_ -= std::size_t(count);
  }

  std::uint64_t taken = 0;

 private:
  // Records of any length are read through one small buffer.
  static constexpr std::size_t kLargestRead = 4096;
  std::string_view bytes_;
  std::size_t position_ = 0;
};

struct Board {
  std::string name;
  std::string flags;
};

struct Reference {
  Board boards[kMaxBoards];
  std::size_t count = 0;
  int major = 0;
  int minor = 0;
  std::uint64_t records = 0;
};

Reference referenceRead(std::string_view d) {
  Reference r;
  const std::size_t length = d.size();
  if (length <= 4) return r;
  std::size_t pos = 0;
  for (std::size_t pass = 0; pass < length; ++pass) {
    if (length - pos < 3) break;  // no byte, the single 0x00 end mark, or a cut header
    auto type = static_cast<std::uint8_t>(d[pos]);
    std::size_t n = static_cast<std::uint8_t>(d[pos + 1]) +
                    255 * std::size_t(static_cast<std::uint8_t>(d[pos + 2]));
    pos += 3;
    std::size_t available = length - pos;
    if (type == 0xFF) {
      std::size_t take = std::min(n, available);
      if (take > 0) {
        r.major = static_cast<std::uint8_t>(d[pos]);
        r.minor = static_cast<std::uint8_t>(d[pos + take - 1]);
      }
      pos += take;
    } else if (type == 0x0A) {
      std::string_view data = d.substr(pos, std::min(n, available));
      pos += data.size();
      if (r.count < kMaxBoards) {
        Board& b = r.boards[r.count++];
        b.name = std::string(data.substr(0, 16));
        while (!b.name.empty() && b.name.back() == ' ') b.name.pop_back();
        if (data.size() > 20) b.flags = std::string(data.substr(20, 2));
      }
    } else if (type == 0x09) {
      std::size_t take = std::min(n + 1, available);
      pos += take;
      if (take == 0 || d[pos - 1] != '\0') --pos;
    } else if ((type >= 0x01 && type <= 0x08) || (type >= 0x0B && type <= 0x11)) {
      pos += std::min(n, available);
    }
    ++r.records;
  }
  return r;
}

// Major and minor read as the decimal number "M.m", written in its shortest
// form: 1 and 20 give 1.2, 2 and 0 give 2, 0 and 5 give .5, 0 and 0 give 0.
std::string referenceVersionText(int major, int minor) {
  std::string fraction = std::to_string(minor);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = major == 0 ? "" : std::to_string(major);
  if (!fraction.empty()) text += "." + fraction;
  return text.empty() ? "0" : text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  WatchedSource source(data);
  std::uint64_t records = 0;
  vorna::BoardConfiguration config = vorna::readBoardConfiguration(source, [&] { ++records; });

  FUZZ_CHECK(records <= size);
  FUZZ_CHECK(source.taken <= 2 * std::uint64_t(size));
  FUZZ_CHECK(config.boards.count <= kMaxBoards);
  for (std::size_t i = 0; i < config.boards.count; ++i) {
    FUZZ_CHECK(config.boards.entries[i].name().size() <= vorna::kBoardNameSize);
    FUZZ_CHECK(config.boards.entries[i].a3a4Flags().size() <= vorna::kA3A4FlagsSize);
  }

  Reference expected = referenceRead(data);
  FUZZ_CHECK(records == expected.records);
  FUZZ_CHECK(config.boards.count == expected.count);
  for (std::size_t i = 0; i < expected.count; ++i) {
    const vorna::BoardEntry& entry = config.boards.entries[i];
    FUZZ_CHECK(entry.name() == expected.boards[i].name);
    FUZZ_CHECK(entry.a3a4Flags() == expected.boards[i].flags);
    FUZZ_CHECK(entry.flagsClear() == (expected.boards[i].flags == std::string(2, '\0')));
    // A look-up finds the first entry of a name.
    const vorna::BoardEntry* found = config.boards.find(entry.name());
    FUZZ_CHECK(found != nullptr && found <= &entry && found->name() == entry.name());
  }
  FUZZ_CHECK(config.version.major == expected.major);
  FUZZ_CHECK(config.version.minor == expected.minor);
  FUZZ_CHECK(vorna::versionText(config.version) ==
             referenceVersionText(expected.major, expected.minor));
  return 0;
}
