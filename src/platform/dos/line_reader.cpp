#include "platform/dos/line_reader.h"

#include <cstring>

namespace vorna {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

}  // namespace

LineReader::LineReader(std::size_t bufferSize)
    : buffer_(new char[bufferSize ? bufferSize : 1]), capacity_(bufferSize ? bufferSize : 1) {}

void LineReader::reset(ChunkSource* source) {
  source_ = source;
  begin_ = end_ = ctrlZ_ = 0;
  exhausted_ = source == nullptr;
  ended_ = false;
  lfMayFollow_ = false;
  truncated_ = false;
  onUnixLineEnds_ = nullptr;
  sawLf_ = false;
  joined_.clear();
}

void LineReader::watchForUnixLineEnds(std::function<void()> onUnixLineEnds) {
  onUnixLineEnds_ = std::move(onUnixLineEnds);
}

// The text of the block just read, up to a Ctrl-Z: one carriage return
// settles it; line feeds are looked for only while none has been seen.
void LineReader::lookAtLineEnds() {
  const char* block = buffer_.get();
  if (std::memchr(block, kCr, ctrlZ_)) {
    onUnixLineEnds_ = nullptr;
    return;
  }
  if (!sawLf_) sawLf_ = std::memchr(block, kLf, ctrlZ_) != nullptr;
  if (ctrlZ_ != end_) textEnded();
}

void LineReader::textEnded() {
  if (!onUnixLineEnds_ || !sawLf_) return;
  auto tell = std::move(onUnixLineEnds_);
  onUnixLineEnds_ = nullptr;
  tell();
}

bool LineReader::fill() {
  if (exhausted_) return false;
  long n = source_->read(buffer_.get(), capacity_);
  if (n <= 0) {
    exhausted_ = true;
    if (n == 0 && onUnixLineEnds_) textEnded();
    return false;
  }
  begin_ = 0;
  end_ = std::size_t(n);
  const char* z = static_cast<const char*>(std::memchr(buffer_.get(), kCtrlZ, end_));
  ctrlZ_ = z ? std::size_t(z - buffer_.get()) : end_;
  if (onUnixLineEnds_) lookAtLineEnds();
  return true;
}

// The LF of a CR LF pair may be the first byte of the next block.
void LineReader::skipLfAfterCr() {
  if (!lfMayFollow_) return;
  if (begin_ == end_ && !fill()) return;
  lfMayFollow_ = false;
  if (buffer_[begin_] == kLf) ++begin_;
}

bool LineReader::atEndSlow() {
  skipLfAfterCr();
  if (ended_) return true;
  if (begin_ == end_ && !fill()) return true;
  if (buffer_[begin_] == kCtrlZ) ended_ = true;
  return ended_;
}

std::string_view LineReader::readLineSlow() {
  truncated_ = false;
  joined_.clear();
  if (atEnd()) return {};
  bool joining = false;
  for (;;) {
    if (begin_ == end_ && !fill()) return joined_;  // the last line has no line end
    const char* start = buffer_.get() + begin_;
    std::size_t beforeZ = ctrlZ_ - begin_;
    const char* cr = static_cast<const char*>(std::memchr(start, kCr, beforeZ));
    bool z = !cr && ctrlZ_ != end_;
    std::size_t upTo = cr ? std::size_t(cr - start) : beforeZ;
    bool complete = cr || z;

    std::string_view piece(start, upTo);
    begin_ += upTo;
    if (complete) {
      if (z) {
        ended_ = true;  // Ctrl-Z stays unread: nothing after it is text
      } else {
        ++begin_;
        lfMayFollow_ = true;
      }
    }
    if (!joining && complete) {
      if (piece.size() > kMaxLineLength) {
        truncated_ = true;
        piece = piece.substr(0, kMaxLineLength);
      }
      return piece;
    }
    std::size_t room = kMaxLineLength - joined_.size();
    if (piece.size() > room) {
      truncated_ = true;
      piece = piece.substr(0, room);
    }
    joined_.append(piece);
    joining = true;
    if (complete) return joined_;
  }
}

}  // namespace vorna
