// The listing file written in the order of the depth-first walk while parts
// of the walk run on several threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/os/file.h"
#include "platform/volume/walk_counts.h"

namespace vorna {

// Each part of the walk writes into a piece of its own. A part handed to
// another thread is always the last of what its giver had still to walk, so
// its piece goes right after the giver's. The first piece goes to the file as
// it fills; a later one is held until every piece before it is done. Pieces
// held in memory are few in practice (only directories with X files have
// lines), and bounded: past the held limit, a thread that would hold more
// waits until its piece is the first.
class ListingOutput {
 public:
  class Piece;

  static constexpr std::size_t kHeldLimit = std::size_t(8) << 20;

  explicit ListingOutput(os::OutputFile& file, std::size_t heldLimit = kHeldLimit)
      : file_(file), heldLimit_(heldLimit) {}
  ListingOutput(const ListingOutput&) = delete;
  ListingOutput& operator=(const ListingOutput&) = delete;

  // The piece of the walk's first part.
  Piece* firstPiece();
  // A new piece right after `giver`'s, for work taken from its part.
  Piece* pieceAfter(Piece* giver);
  // One line, CR LF added; only the thread that walks the piece's part calls it.
  void line(Piece* piece, std::string_view text);
  // The piece's part is walked: what it holds goes out once pieces before it did.
  void finish(Piece* piece);
  // After every piece is finished: the closing line, written directly.
  void lastLine(std::string_view text);

  // One directory read, holding `files` entries that are no directory: told
  // to the counts that a progress line watches, when one does. Any thread.
  void walked(std::uint64_t files) {
    if (!counts_) return;
    counts_->directories.fetch_add(1, std::memory_order_relaxed);
    counts_->files.fetch_add(files, std::memory_order_relaxed);
  }
  // Before the walk starts: where walked() counts (nullptr: nowhere).
  void countInto(WalkCounts* counts) { counts_ = counts; }

  // A write failed: nothing more is written, and `error` is its errno.
  bool failed() const;
  int error() const;

 private:
  void flush(Piece* piece);
  void writeOut(Piece& piece);  // with lock_ held
  bool isFirst(const Piece* piece) const { return !pieces_.empty() && &pieces_.front() == piece; }

  os::OutputFile& file_;
  const std::size_t heldLimit_;
  mutable std::mutex lock_;
  std::condition_variable becameFirst_;
  std::list<Piece> pieces_;  // in walk order; written pieces are gone
  std::size_t held_ = 0;     // bytes in pieces that are not the first
  std::atomic<bool> failed_ = false;
  int error_ = 0;
  WalkCounts* counts_ = nullptr;
};

class ListingOutput::Piece {
 public:
  Piece() = default;

 private:
  friend class ListingOutput;
  std::string text_;
  std::size_t counted_ = 0;  // how much of text_ held_ includes
  bool finished_ = false;
};

}  // namespace vorna
