// Text line reading: CR or CR LF ends a line (also when the LF comes in the
// next block), a lone LF is part of the line, Ctrl-Z ends the text, and a
// line holds at most kMaxLineLength bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vorna {

inline constexpr std::size_t kMaxLineLength = 32750;

// Where a LineReader gets its bytes: up to `size` of them, 0 at the end,
// negative on an error (read as the end).
class ChunkSource {
 public:
  virtual long read(char* buffer, std::size_t size) = 0;

 protected:
  ~ChunkSource() = default;
};

class LineReader {
 public:
  explicit LineReader(std::size_t bufferSize = 65536);

  void reset(ChunkSource* source);
  // Called once, when the text has ended, if it held line feeds and no
  // carriage return: a file with Unix line ends, which reads as one line.
  // The blocks are looked at as they are read, never the lines, and no more
  // once a carriage return has been seen. Until the next reset.
  void watchForUnixLineEnds(std::function<void()> onUnixLineEnds);
  // No byte left, or the next one is Ctrl-Z. Always true once the source has
  // failed, so a loop on it ends.
  bool atEnd() {
    // Before the block's first Ctrl-Z, with no LF left to skip, the text
    // goes on.
    if (begin_ < ctrlZ_ && !lfMayFollow_) return false;
    return atEndSlow();
  }
  // The next line without its line end; valid until the next call of atEnd
  // or readLine. A longer line is cut at kMaxLineLength and the rest of it is
  // skipped; lineTruncated() tells.
  std::string_view readLine() {
    // A whole line in the block, before any Ctrl-Z, is returned in place, and
    // the LF after its CR is skipped at once when the block holds it.
    if (!atEnd()) {
      const char* block = buffer_.get();
      const char* start = block + begin_;
      std::size_t cr = nextCarriageReturn(begin_);
      if (cr != kNone) {
        std::size_t length = cr - begin_;
        if (length <= kMaxLineLength) {
          std::size_t next = begin_ + length + 1;
          if (next == end_) lfMayFollow_ = true;
          else if (block[next] == '\n') ++next;
          begin_ = next;
          truncated_ = false;
          return {start, length};
        }
      }
    }
    return readLineSlow();
  }
  bool lineTruncated() const { return truncated_; }

 private:
  static constexpr std::size_t kNone = ~std::size_t(0);
  // Where the block's next carriage return before its first Ctrl-Z is, at
  // or after `from`; kNone when there is none. The block's carriage returns
  // are marked once as it is read (one bit a byte), so that a line costs a
  // look at a word or two of the marks.
  std::size_t nextCarriageReturn(std::size_t from) const {
    std::size_t word = from / 64;
    std::uint64_t bits = crMarks_[word] & (~std::uint64_t(0) << (from % 64));
    while (bits == 0) {
      if (++word >= markedWords_) return kNone;
      bits = crMarks_[word];
    }
    return word * 64 + std::size_t(std::countr_zero(bits));
  }
  void markCarriageReturns();
  bool atEndSlow();
  std::string_view readLineSlow();
  bool fill();
  void skipLfAfterCr();
  void lookAtLineEnds();
  void textEnded();

  ChunkSource* source_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::unique_ptr<std::uint64_t[]> crMarks_;  // bit i: byte i is a CR before ctrlZ_
  std::size_t markedWords_ = 0;              // the words that cover the bytes before ctrlZ_
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t ctrlZ_ = 0;  // the block's first Ctrl-Z, or end_
  bool exhausted_ = true;
  bool ended_ = false;
  bool lfMayFollow_ = false;
  bool truncated_ = false;
  std::function<void()> onUnixLineEnds_;  // empty: not watched, or a CR seen
  bool sawLf_ = false;
  std::string joined_;  // a line that crosses a block boundary
};

}  // namespace vorna
