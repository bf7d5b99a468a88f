/*
 * Cuts text from a ChunkSource into lines that end at a carriage return, until a Ctrl-Z or the end
 * of the source. One buffer holds the current block: begin_ is the next unread byte, end_ the
 * block's end, and ctrlZ_ the first Ctrl-Z or end_. A new block overwrites the old, so it is
 * loaded only once begin_ has reached end_. A line that spans blocks is gathered in joined_.
 */
#include "platform/dos/line_reader.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorna {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

}  // namespace

// A size of 0 becomes 1, as a read of no bytes would look like the end. crMarks_ is sized from
// capacity_, which must therefore be declared before it.
LineReader::LineReader(std::size_t bufferSize)
    : buffer_(new char[bufferSize ? bufferSize : 1]),
      capacity_(bufferSize ? bufferSize : 1),
      crMarks_(new std::uint64_t[capacity_ / 64 + 1]) {}

// Drops the line-end callback too, so watchForUnixLineEnds has to be called after this.
void LineReader::reset(ChunkSource* source) {
  source_ = source;
  begin_ = end_ = ctrlZ_ = 0;
  markedWords_ = 0;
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
  // A Ctrl-Z in this block ends the text, so the callback runs now, before the block's lines are
  // handed out.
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
  // A failed read (n < 0) ends the text like an end of file, but without the callback, as the rest
  // was not seen.
  if (n <= 0) {
    exhausted_ = true;
    if (n == 0 && onUnixLineEnds_) textEnded();
    return false;
  }
  begin_ = 0;
  end_ = std::size_t(n);
  const char* z = static_cast<const char*>(std::memchr(buffer_.get(), kCtrlZ, end_));
  ctrlZ_ = z ? std::size_t(z - buffer_.get()) : end_;
  markCarriageReturns();
  if (onUnixLineEnds_) lookAtLineEnds();
  return true;
}

// Sixteen bytes at a time where the processor compares that many at once.
void LineReader::markCarriageReturns() {
  const auto* block = reinterpret_cast<const unsigned char*>(buffer_.get());
  std::uint64_t* marks = crMarks_.get();
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  for (; at + 64 <= ctrlZ_; at += 64) {
    std::uint64_t word = 0;
    for (int part = 0; part < 4; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at + 16 * part));
      auto hits = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
      word |= std::uint64_t(hits) << (16 * part);
    }
    marks[at / 64] = word;
  }
#endif
  // Takes the tail, or the whole block without SSE2. With 100 bytes of text, bytes 64 to 99 go
  // into word 1, a return at byte 70 sets its bit 6, and markedWords_ becomes 2.
  for (; at < ctrlZ_; at += 64) {
    std::uint64_t word = 0;
    for (std::size_t i = at; i < ctrlZ_ && i < at + 64; ++i)
      word |= std::uint64_t(block[i] == kCr) << (i - at);
    marks[at / 64] = word;
  }
  markedWords_ = (ctrlZ_ + 63) / 64;
}

// The LF of a CR LF pair may be the first byte of the next block.
void LineReader::skipLfAfterCr() {
  if (!lfMayFollow_) return;
  if (begin_ == end_ && !fill()) return;
  lfMayFollow_ = false;
  if (buffer_[begin_] == kLf) ++begin_;
}

bool LineReader::atEndSlow() {
  // Comes first, or a text ending in CR LF would seem to hold one more line.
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
    // Cannot wrap: begin_ does not pass ctrlZ_, since a Ctrl-Z is left unread.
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
      // Points into the buffer, so the view lasts only until the next block is loaded.
      return piece;
    }
    // joined_ stays within kMaxLineLength, so this cannot wrap. Bytes beyond it are dropped but
    // still read up to the line end, so the next line starts in the right place.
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
