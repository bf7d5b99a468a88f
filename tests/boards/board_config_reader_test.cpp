// Reading CONFIG.CTL records into the board table, from byte strings.
#include "boards/board_config_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "boards/config_records.h"
#include "boards/memory_byte_source.h"

namespace vorna::test {
namespace {

using Boards = std::vector<std::pair<std::string, std::string>>;  // name, a3a4Flags

// The count is given because a plain "\0\0" literal would convert to an empty string. This is the
// flag text of a board whose A3 and A4 bytes are both zero, as boardRecord builds it by default.
const std::string kClear = std::string(2, '\0');

struct Read {
  Boards boards;
  std::string version;
  int records = 0;  // calls after a record
};

// Runs the reader over the bytes and copies what it found into owned strings, since the table
// itself is gone once this returns. Only the first count entries of the table are looked at.
Read readBytes(std::string_view bytes) {
  MemoryByteSource source(bytes);
  Read read;
  // The callback counts through a reference to the local result, which is complete before it is
  // returned.
  BoardConfiguration config = readBoardConfiguration(source, [&] { ++read.records; });
  for (std::size_t i = 0; i < config.boards.count; ++i) {
    const BoardEntry& e = config.boards.entries[i];
    read.boards.emplace_back(std::string(e.name()), std::string(e.a3a4Flags()));
  }
  read.version = versionText(config.version);
  return read;
}

struct Case {
  const char* what;
  std::string bytes;
  Boards boards;
  std::string version;
  int records;
};

// Each case gives the bytes, then the expected boards, version text and number of callbacks. A
// version of "0" means that no version record took effect. The callback count shows how the bytes
// were split: for types 0x00, 0x12 and 0xFE the header counts once and the record inside its data
// counts again, so three of them make 6.
TEST(BoardConfigReader, RecordSequences) {
  // Also serves as the data of other records: if a type that should be passed over had its data
  // read as records, an extra GENERAL would turn up in the result.
  const std::string general = boardRecord("GENERAL");
  const Case cases[] = {
      {"version and board", versionRecord(1, 2) + general, {{"GENERAL", kClear}}, "1.2", 2},
      {"name keeps NUL and leading blanks, loses trailing blanks",
       boardRecord(std::string("GEN\0RAL", 7)) + boardRecord("  SPACED  X") +
           boardRecord("                "),
       {{std::string("GEN\0RAL", 7), kClear}, {"  SPACED  X", kClear}, {"", kClear}}, "0", 3},
      {"flag bytes kept as read", boardRecord("A3", '-', 'x') + boardRecord("A4", 0, 1),
       {{"A3", "-x"}, {"A4", std::string("\0\1", 2)}}, "0", 2},
      {"lo 0 hi 1 is 255 data bytes",
       rawHeader(0x0A, 0, 1) + boardData("WIDE", 0, 0, 255) + general,
       {{"WIDE", kClear}, {"GENERAL", kClear}}, "0", 2},
      {"length over several hundred", header(0x05, 600) + std::string(600, '\x0a') + general,
       {{"GENERAL", kClear}}, "0", 2},
      {"0x09 with its 0x00 filler", record(0x09, "abc") + bytes({0}) + general,
       {{"GENERAL", kClear}}, "0", 2},
      {"0x09 without filler", record(0x09, "abc") + general, {{"GENERAL", kClear}}, "0", 2},
      {"0x09 with no data", record(0x09, "") + general + record(0x09, "") + bytes({0}) + general,
       {{"GENERAL", kClear}, {"GENERAL", kClear}}, "0", 4},
      {"passed-over types skip their data",
       record(0x01, general) + record(0x08, general) + record(0x0B, general) +
           record(0x11, general) + boardRecord("ONLY"),
       {{"ONLY", kClear}}, "0", 5},
      {"unlisted types are the header alone, their data read as records",
       record(0x00, general) + record(0x12, boardRecord("INNER")) + record(0xFE, versionRecord(3, 105)),
       {{"GENERAL", kClear}, {"INNER", kClear}}, "3.105", 6},
      {"board record of 20 data bytes has no flags", shortBoardRecord("SHORT", 20),
       {{"SHORT", ""}}, "0", 1},
      {"board record of 21 data bytes has one flag byte", shortBoardRecord("SHORT", 21),
       {{"SHORT", std::string(1, '\0')}}, "0", 1},
      {"board record of 22 data bytes", shortBoardRecord("EXACT", 22), {{"EXACT", kClear}}, "0", 1},
      {"board record of 3 data bytes", shortBoardRecord("ABCDEF", 3) + general,
       {{"ABC", ""}, {"GENERAL", kClear}}, "0", 2},
      {"single 0x00 at the end ends quietly", general + bytes({0}), {{"GENERAL", kClear}}, "0", 1},
      {"0x00 before more bytes is a header", general + bytes({0, 0, 0}) + boardRecord("NEXT"),
       {{"GENERAL", kClear}, {"NEXT", kClear}}, "0", 3},
      {"two version records: the later wins", versionRecord(1, 2) + general + versionRecord(2, 0),
       {{"GENERAL", kClear}}, "2", 3},
      {"version record of one byte", versionRecord(7, 7, 1) + general, {{"GENERAL", kClear}},
       "7.7", 2},
      {"version record without data changes nothing",
       versionRecord(1, 20) + record(0xFF, "") + general, {{"GENERAL", kClear}}, "1.2", 3},
      {"exactly 4 bytes are not read", versionRecord(5, 5, 1), {}, "0", 0},
      {"5 bytes are read", versionRecord(1, 2), {}, "1.2", 1},
      {"empty file", "", {}, "0", 0},
      {"header cut after two bytes counts for nothing", general + bytes({0x0A, 0x05}),
       {{"GENERAL", kClear}}, "0", 1},
      {"header cut after one byte counts for nothing", general + bytes({0x0A}),
       {{"GENERAL", kClear}}, "0", 1},
      {"board data cut by the end of the file", header(0x0A, 40) + "CUT",
       {{"CUT", ""}}, "0", 1},
      {"version data cut by the end of the file", header(0xFF, 40) + bytes({4, 9, 1}) + "",
       {}, "4.1", 1},
      {"0x09 data cut by the end of the file ends the reading",
       general + header(0x09, 10) + "abc", {{"GENERAL", kClear}}, "0", 2},
      {"0x09 cut right after its header ends the reading",
       general + header(0x09, 10), {{"GENERAL", kClear}}, "0", 2},
  };
  // The expectations do not stop the loop, so one run reports every failing case, each named by
  // its text.
  for (const Case& c : cases) {
    Read read = readBytes(c.bytes);
    EXPECT_EQ(read.boards, c.boards) << c.what;
    EXPECT_EQ(read.version, c.version) << c.what;
    EXPECT_EQ(read.records, c.records) << c.what;
  }
}

// Lengths of 32768 and more are read past like any other.
TEST(BoardConfigReader, VeryLongRecords) {
  // The largest length two bytes can state, as the high byte counts in units of 255: 255 + 255 *
  // 255 = 65280.
  const std::size_t longest = 255 + 255 * 255;
  std::string file = record(0x05, std::string(40000, 'x')) + boardRecord("AFTER");
  // The zero byte is the filler after 0x09 data, so it must be found even after a record this
  // long.
  file += record(0x09, std::string(32767, 'y')) + bytes({0}) + boardRecord("FILLED");
  // The header is written raw because header() would split 65280 into low 0 and high 256, and 256
  // cut to one byte is 0, which would state an empty record.
  file += rawHeader(0x0A, 255, 255) + boardData("HUGE", 0, 0, longest);
  // The minor number is the last data byte, so "1.2" comes out only if all 50001 bytes are gone
  // through; taking the second byte would give "1.1".
  file += record(0xFF, std::string(50000, '\1') + "\2") + boardRecord("LAST");
  Read read = readBytes(file);
  EXPECT_EQ(read.boards, (Boards{{"AFTER", kClear}, {"FILLED", kClear}, {"HUGE", kClear},
                                 {"LAST", kClear}}));
  EXPECT_EQ(read.version, "1.2");
}

TEST(BoardConfigReader, MoreThanSixtyFourBoardsKeepsTheFirstSixtyFour) {
  std::string bytes;
  // Boards B0 to B69, of which B64 to B69 find no room in the table.
  for (int i = 0; i < 70; ++i) bytes += boardRecord("B" + std::to_string(i));
  bytes += versionRecord(4, 50);
  Read read = readBytes(bytes);
  // Stops the test here on a wrong size, because front and back may not be called on an empty
  // vector.
  ASSERT_EQ(read.boards.size(), kMaxBoards);
  EXPECT_EQ(read.boards.front().first, "B0");
  EXPECT_EQ(read.boards.back().first, "B63");
  EXPECT_EQ(read.version, "4.5");  // records after the full table are still read
  // 70 board records and one version record: the callback also runs for boards that were not kept.
  EXPECT_EQ(read.records, 71);
}

// Garbage of any kind ends, with a bounded table and at most one record per
// two bytes of input (every header is three bytes, at most one is given back).
TEST(BoardConfigReader, ArbitraryBytesEndWithinBounds) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing round
  // comes back on the next run.
  std::mt19937 random(20240611);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 299, so empty and very short inputs are covered too.
    std::string bytes(random() % 300, '\0');
    for (char& b : bytes) {
      // Mostly the types the reader acts on, with small lengths.
      unsigned r = random();
      // Two bits above the low byte choose: in about three of four cases the byte is reduced to
      // 0x00 to 0x13, otherwise it keeps its full range, which lets 0xFF appear.
      b = char((r & 0x300) ? (r & 0xFF) % 0x14 : r & 0xFF);
    }
    Read read = readBytes(bytes);
    EXPECT_LE(read.boards.size(), kMaxBoards);
    EXPECT_LE(read.records, int(bytes.size() / 2));
  }
}

}  // namespace
}  // namespace vorna::test
