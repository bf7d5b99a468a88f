#include "boards/board_config_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/blanks.h"

namespace vorna {
namespace {

constexpr std::uint8_t kVersionRecord = 0xFF;
constexpr std::uint8_t kBoardRecord = 0x0A;
constexpr std::uint8_t kFilledRecord = 0x09;  // its data may be followed by one 0x00

// Files shorter than this are not read at all, not even a 4-byte file that
// holds a whole version record of one data byte.
constexpr std::uint64_t kShortestReadableLength = 5;

// The board record bytes that are kept: the name, 4 unused bytes, the flags.
constexpr std::size_t kBoardFlagsOffset = 20;
constexpr std::size_t kBoardHeadSize = kBoardFlagsOffset + kA3A4FlagsSize;

bool isPassedOverType(std::uint8_t type) {
  return (type >= 0x01 && type <= 0x08) || (type >= 0x0B && type <= 0x11);
}

// What a read of record data obtained: how many bytes, and the last of them.
struct Obtained {
  std::uint64_t count = 0;
  std::uint8_t last = 0;
};

// Reads `count` bytes, keeping the first of them in `head` and passing over
// the rest, so that a record of any length costs one buffer of fixed size.
// Fewer bytes are obtained when the source ends first.
Obtained readData(ByteSource& source, std::uint64_t count, std::span<std::uint8_t> head) {
  Obtained got;
  std::size_t headWanted = std::size_t(std::min<std::uint64_t>(count, head.size()));
  std::size_t headGot = headWanted == 0 ? 0 : source.read(head.data(), headWanted);
  got.count = headGot;
  if (headGot > 0) got.last = head[headGot - 1];
  if (headGot < headWanted || count == headGot) return got;

  std::uint64_t passed = source.skip(count - headGot - 1);
  got.count += passed;
  std::uint8_t byte = 0;
  if (source.read(&byte, 1) == 1) {
    got.count += 1;
    got.last = byte;
  } else if (passed > 0) {
    // The source ended inside the bytes passed over: the last of them is
    // the last byte obtained.
    source.stepBack(1);
    if (source.read(&byte, 1) == 1) got.last = byte;
  }
  return got;
}

// The first data byte is the major version, the last one the minor version;
// a record without data changes nothing.
void readVersionRecord(ByteSource& source, std::uint64_t n, BoardFormatVersion& version) {
  std::array<std::uint8_t, 1> first{};
  Obtained got = readData(source, n, first);
  if (got.count == 0) return;
  version.major = first[0];
  version.minor = got.last;
}

void storeBoard(BoardTable& table, std::span<const std::uint8_t> head) {
  if (table.count >= kMaxBoards) return;
  BoardEntry& entry = table.entries[table.count++];
  std::size_t nameLength = std::min(head.size(), kBoardNameSize);
  nameLength = trimTrailingBlanks({reinterpret_cast<const char*>(head.data()), nameLength}).size();
  std::copy_n(head.begin(), nameLength, entry.nameBytes.begin());
  entry.nameLength = std::uint8_t(nameLength);
  if (head.size() > kBoardFlagsOffset) {
    std::size_t flagLength = std::min(head.size() - kBoardFlagsOffset, kA3A4FlagsSize);
    std::copy_n(head.begin() + kBoardFlagsOffset, flagLength, entry.flagBytes.begin());
    entry.flagLength = std::uint8_t(flagLength);
  }
}

// A record cut short by the end of the file still gives a board, built from
// the bytes obtained.
void readBoardRecord(ByteSource& source, std::uint64_t n, BoardTable& table) {
  std::array<std::uint8_t, kBoardHeadSize> head{};
  Obtained got = readData(source, n, head);
  std::size_t kept = std::size_t(std::min<std::uint64_t>(got.count, head.size()));
  storeBoard(table, std::span<const std::uint8_t>(head.data(), kept));
}

// n data bytes and one more: a 0x00 there is filler and stays consumed; any
// other byte (or none at all) is given back to be read as the next type byte.
void readFilledRecord(ByteSource& source, std::uint64_t n) {
  Obtained got = readData(source, n + 1, {});
  if (got.count == 0 || got.last != 0x00) source.stepBack(1);
}

}  // namespace

BoardConfiguration readBoardConfiguration(ByteSource& source, const AfterRecord& afterRecord) {
  BoardConfiguration config;
  const std::uint64_t length = source.length();
  if (length < kShortestReadableLength) return config;

  // Every pass consumes at least two bytes, so the bound only guards.
  for (std::uint64_t pass = 0; pass < length; ++pass) {
    std::array<std::uint8_t, 3> header{};
    // No byte, a single 0x00 (the end mark) or a header cut short by the end
    // of the file: the records have ended, and a partial header counts for
    // nothing.
    if (source.read(header.data(), header.size()) < header.size()) break;

    const std::uint8_t type = header[0];
    const std::uint64_t n = std::uint64_t(header[1]) + 255u * std::uint64_t(header[2]);
    if (type == kVersionRecord) {
      readVersionRecord(source, n, config.version);
    } else if (type == kBoardRecord) {
      readBoardRecord(source, n, config.boards);
    } else if (type == kFilledRecord) {
      readFilledRecord(source, n);
    } else if (isPassedOverType(type)) {
      source.skip(n);
    }
    // Any other type is the header alone; the next header follows it.
    afterRecord();
  }
  return config;
}

}  // namespace vorna
