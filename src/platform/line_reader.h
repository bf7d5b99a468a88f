// Text line reading: CR or CR LF ends a line (also when the LF comes in the
// next block), a lone LF is part of the line, Ctrl-Z ends the text, and a
// line holds at most kMaxLineLength bytes.
#pragma once

#include <cstddef>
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
  // No byte left, or the next one is Ctrl-Z. Always true once the source has
  // failed, so a loop on it ends.
  bool atEnd();
  // The next line without its line end; valid until the next call of atEnd
  // or readLine. A longer line is cut at kMaxLineLength and the rest of it is
  // skipped; lineTruncated() tells.
  std::string_view readLine();
  bool lineTruncated() const { return truncated_; }

 private:
  bool fill();
  void skipLfAfterCr();

  ChunkSource* source_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = true;
  bool ended_ = false;
  bool lfMayFollow_ = false;
  bool truncated_ = false;
  std::string joined_;  // a line that crosses a block boundary
};

}  // namespace vorna
