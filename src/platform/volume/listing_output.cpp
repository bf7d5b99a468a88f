/*
 * Collects each walking thread's lines in its own piece and writes the pieces to one file in list
 * order. A thread appends to its piece without the lock; flush and finish take it to write the
 * text or count it as held. Only the front piece reaches the file, so finishing it releases the
 * finished ones behind it and wakes waiting threads.
 */
#include "platform/volume/listing_output.h"

#include <iterator>

namespace vorna {
namespace {

constexpr std::size_t kFlushSize = 1 << 16;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

ListingOutput::Piece* ListingOutput::firstPiece() {
  std::lock_guard<std::mutex> hold(lock_);
  return &pieces_.emplace_back();
}

ListingOutput::Piece* ListingOutput::pieceAfter(Piece* giver) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto at = pieces_.begin(); at != pieces_.end(); ++at)
    if (&*at == giver) return &*pieces_.emplace(std::next(at));
  return &pieces_.emplace_back();  // never reached: a giver's piece is not finished
}

void ListingOutput::line(Piece* piece, std::string_view text) {
  if (failed_.load(std::memory_order_relaxed)) return;
  piece->text_.append(text);
  piece->text_.append(kLineEnd);
  if (piece->text_.size() - piece->counted_ >= kFlushSize) flush(piece);
}

// The front piece never waits here, so the others can count on it to move on. A failed write also
// ends the wait; writeOut then just discards the text.
void ListingOutput::flush(Piece* piece) {
  std::unique_lock<std::mutex> hold(lock_);
  if (!isFirst(piece)) {
    held_ += piece->text_.size() - piece->counted_;
    piece->counted_ = piece->text_.size();
    if (held_ <= heldLimit_) return;
    becameFirst_.wait(hold, [&] { return isFirst(piece) || failed_; });
  }
  writeOut(*piece);
}

void ListingOutput::finish(Piece* piece) {
  std::lock_guard<std::mutex> hold(lock_);
  piece->finished_ = true;
  if (!isFirst(piece)) {
    if (!piece->text_.empty()) {
      held_ += piece->text_.size() - piece->counted_;
      piece->counted_ = piece->text_.size();
      return;
    }
    for (auto at = pieces_.begin(); at != pieces_.end(); ++at)
      if (&*at == piece) {
        pieces_.erase(at);
        break;
      }
    return;
  }
  // Stops at the first unfinished piece: its own thread may be appending to that text without the
  // lock.
  while (!pieces_.empty() && pieces_.front().finished_) {
    writeOut(pieces_.front());
    pieces_.pop_front();
  }
  // The new first piece's thread writes it, at its next flush or finish.
  becameFirst_.notify_all();
}

void ListingOutput::writeOut(Piece& piece) {
  // Only the counted part was ever added to held_; text appended since the last count must not be
  // subtracted.
  held_ -= piece.counted_;
  if (!failed_ && !piece.text_.empty() && !file_.write(piece.text_)) {
    failed_ = true;
    error_ = file_.lastError();
    becameFirst_.notify_all();
  }
  piece.text_.clear();
  piece.counted_ = 0;
}

void ListingOutput::lastLine(std::string_view text) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!failed_ && !file_.write(text, kLineEnd)) {
    failed_ = true;
    error_ = file_.lastError();
  }
}

bool ListingOutput::failed() const { return failed_.load(std::memory_order_relaxed); }

int ListingOutput::error() const {
  std::lock_guard<std::mutex> hold(lock_);
  return error_;
}

}  // namespace vorna
