// Text lines: CR ends a line (an LF after it goes with it, also across a
// block boundary), a lone LF is text, Ctrl-Z ends everything, long lines are
// cut. Every small input is read in every possible split into blocks.
#include "platform/dos/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorna {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Gives `bytes` in the blocks that `cuts` (a bit per gap between two bytes)
// marks, never more than the reader asks for; `failAt` makes the read that
// would start at that offset fail.
class SplitSource final : public ChunkSource {
 public:
  SplitSource(std::string bytes, unsigned long cuts, std::size_t failAt = std::string::npos)
      : bytes_(std::move(bytes)), cuts_(cuts), failAt_(failAt) {}

  long read(char* buffer, std::size_t size) override {
    if (at_ == failAt_) return -1;
    if (at_ == bytes_.size()) return 0;
    std::size_t end = at_ + 1;
    while (end < bytes_.size() && !cutBefore(end) && end - at_ < size) ++end;
    if (end - at_ > size) end = at_ + size;
    bytes_.copy(buffer, end - at_, at_);
    long n = long(end - at_);
    at_ = end;
    return n;
  }

 private:
  bool cutBefore(std::size_t offset) const { return offset <= 64 && (cuts_ >> (offset - 1) & 1); }

  std::string bytes_;
  unsigned long cuts_;
  std::size_t failAt_;
  std::size_t at_ = 0;
};

Lines readAll(LineReader& reader) {
  Lines lines;
  while (!reader.atEnd()) {
    lines.emplace_back(reader.readLine());
    if (lines.size() > 1000) break;  // never loops for ever
  }
  return lines;
}

struct LinesCase {
  std::string text;
  Lines lines;
};

TEST(LineReader, EverySplitGivesTheSameLines) {
  const LinesCase cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"AB\r\nCD", {"AB", "CD"}},
      {"A\r\r\n", {"A", ""}},
      {"A\r\r", {"A", ""}},
      {"\r", {""}},
      {"\rA", {"", "A"}},
      {"\r\nA", {"", "A"}},
      {"\r\r\n\r", {"", "", ""}},
      {"A\r\n\r\n", {"A", ""}},
      // A lone LF is part of the line; so is an LF after a consumed one.
      {"A\nB\r\n", {"A\nB"}},
      {"A\n", {"A\n"}},
      {"\n", {"\n"}},
      {"A\r\n\n", {"A", "\n"}},
      {"A\n\r\n\nB", {"A\n", "\nB"}},
      {"\n\r\n\r\n", {"\n", ""}},
      // Every other byte is text.
      {"A\tB\0\xff\r\n"s, {"A\tB\0\xff"s}},
      {"\0\r\0"s, {"\0"s, "\0"s}},
      // Ctrl-Z ends the line and the text; nothing after it is read.
      {"\x1a", {}},
      {"\x1a" "A\r\n", {}},
      {"A\x1a" "B\r\n", {"A"}},
      {"A\r\n\x1a" "B", {"A"}},
      {"A\r\x1a", {"A"}},
      {"AB\r\nCD\x1a", {"AB", "CD"}},
      {"A\n\x1a\r\n", {"A\n"}},
      {"\r\x1a\r", {""}},
  };
  for (const LinesCase& c : cases) {
    unsigned long splits = c.text.size() > 1 ? 1ul << (c.text.size() - 1) : 1;
    for (unsigned long cuts = 0; cuts < splits; ++cuts) {
      SplitSource source(c.text, cuts);
      LineReader reader;
      reader.reset(&source);
      EXPECT_EQ(readAll(reader), c.lines) << testing::PrintToString(c.text) << " cuts " << cuts;
      // At the end it stays at the end, and reads as an empty line.
      EXPECT_TRUE(reader.atEnd());
      EXPECT_EQ(reader.readLine(), "");
      EXPECT_TRUE(reader.atEnd());
    }
  }
}

TEST(LineReader, SmallBuffersGiveTheSameLines) {
  const std::string text = "first\r\nsecond\rthird\nstill third\r\n\r\nlast\x1a" "gone";
  const Lines expected = {"first", "second", "third\nstill third", "", "last"};
  for (std::size_t bufferSize : {1u, 2u, 3u, 5u, 7u, 64u}) {
    SplitSource source(text, 0);
    LineReader reader(bufferSize);
    reader.reset(&source);
    EXPECT_EQ(readAll(reader), expected) << bufferSize;
  }
}

TEST(LineReader, ReadLineWithoutAskingForTheEnd) {
  SplitSource source("A\r\nB\r\n", 0b00100);  // "A\r" | "\nB\r\n"
  LineReader reader;
  reader.reset(&source);
  EXPECT_EQ(reader.readLine(), "A");
  EXPECT_EQ(reader.readLine(), "B");
  EXPECT_EQ(reader.readLine(), "");
  EXPECT_TRUE(reader.atEnd());
}

TEST(LineReader, LongLinesAreCutAndTheirRestSkipped) {
  const std::size_t max = kMaxLineLength;
  ASSERT_EQ(max, 32750u);
  struct Case {
    std::size_t length;
    std::size_t bufferSize;
  };
  for (Case c : {Case{max, 65536}, Case{max + 1, 65536}, Case{max, 4096}, Case{max + 1, 4096},
                 Case{100000, 65536}, Case{100000, 4096}, Case{max - 1, max}, Case{max + 7, max}}) {
    std::string line;
    for (std::size_t i = 0; i < c.length; ++i) line += char('a' + i % 26);
    for (std::string_view end : {"\r\n", "\r", "\x1a"}) {
      SplitSource source(line + std::string(end) + "next\r\n", 0);
      LineReader reader(c.bufferSize);
      reader.reset(&source);
      ASSERT_FALSE(reader.atEnd());
      std::string_view first = reader.readLine();
      bool cut = c.length > max;
      EXPECT_EQ(reader.lineTruncated(), cut) << c.length << ' ' << c.bufferSize;
      EXPECT_EQ(first, std::string_view(line).substr(0, max)) << c.length << ' ' << c.bufferSize;
      Lines rest = readAll(reader);
      if (end == "\x1a") {
        EXPECT_TRUE(rest.empty());
      } else {
        EXPECT_EQ(rest, Lines{"next"}) << c.length << ' ' << c.bufferSize;
        EXPECT_FALSE(reader.lineTruncated());
      }
    }
  }
}

TEST(LineReader, ALongLastLineWithoutLineEnd) {
  std::string line(kMaxLineLength + 100, 'z');
  SplitSource source(line, 0);
  LineReader reader(1000);
  reader.reset(&source);
  EXPECT_EQ(reader.readLine(), std::string(kMaxLineLength, 'z'));
  EXPECT_TRUE(reader.lineTruncated());
  EXPECT_TRUE(reader.atEnd());
}

TEST(LineReader, AFailingSourceEndsTheText) {
  {
    SplitSource source("AB\r\nCD", 0b1111, 3);  // fails before "\n"
    LineReader reader;
    reader.reset(&source);
    EXPECT_EQ(readAll(reader), (Lines{"AB"}));
  }
  {
    SplitSource source("ABCD\r\n", 0b1, 1);  // fails inside the line
    LineReader reader;
    reader.reset(&source);
    EXPECT_EQ(readAll(reader), (Lines{"A"}));
  }
  {
    SplitSource source("AB", 0, 0);
    LineReader reader;
    reader.reset(&source);
    EXPECT_TRUE(reader.atEnd());
  }
  {
    LineReader reader;  // no source at all
    EXPECT_TRUE(reader.atEnd());
    reader.reset(nullptr);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.readLine(), "");
  }
}

TEST(LineReader, ResetStartsAfresh) {
  SplitSource first("A\r", 0);
  SplitSource second("\nB\x1a", 0);
  LineReader reader;
  reader.reset(&first);
  EXPECT_EQ(readAll(reader), (Lines{"A"}));
  // The LF at the start of another text is not the end of the last CR.
  reader.reset(&second);
  EXPECT_EQ(readAll(reader), (Lines{"\nB"}));
}

}  // namespace
}  // namespace vorna

namespace vorna {
namespace {

struct LineEndsCase {
  std::string text;
  bool unixLineEnds;
};

// A text with line feeds and no carriage return before its end (or its
// Ctrl-Z) is told once, however it is split into blocks, and by the time its
// first line has been read: all of it is that line.
TEST(LineReader, TellsUnixLineEndsOnceTheTextHasEnded) {
  const LineEndsCase cases[] = {
      {"A: 1\nB: 2\n", true},     {"A: 1\nB: 2", true},        {"\n", true},
      {"A: 1\nB\x1a\r\n", true},  {"A: 1\r\nB: 2\n", false},   {"A: 1\nB: 2\r", false},
      {"A: 1\rB: 2", false},      {"no line feed", false},     {"", false},
      {"\x1a\n", false},
  };
  for (const LineEndsCase& c : cases) {
    for (unsigned long cuts = 0; cuts < (1ul << std::min<std::size_t>(c.text.size(), 10)); ++cuts) {
      SplitSource source(c.text, cuts);
      LineReader reader(4);
      reader.reset(&source);
      int told = 0;
      reader.watchForUnixLineEnds([&told] { ++told; });
      if (!reader.atEnd()) {
        reader.readLine();
        if (c.unixLineEnds) {
          EXPECT_EQ(told, 1) << testing::PrintToString(c.text) << cuts;
        }
      }
      readAll(reader);
      EXPECT_EQ(told, c.unixLineEnds ? 1 : 0) << testing::PrintToString(c.text) << ' ' << cuts;
    }
  }
}

// Without a watch nothing is looked at, and a reset ends the watch.
TEST(LineReader, AResetEndsTheWatch) {
  SplitSource first("A\nB\n", 0);
  LineReader reader(4);
  reader.reset(&first);
  int told = 0;
  reader.watchForUnixLineEnds([&told] { ++told; });
  SplitSource second("C\nD\n", 0);
  reader.reset(&second);
  readAll(reader);
  EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace vorna
