#include "platform/disk/listing_progress.h"

#include <chrono>
#include <system_error>

#include "platform/os/process.h"
#include "platform/os/terminal.h"

namespace vorna {
namespace {

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRewriteTime = std::chrono::milliseconds(100);

std::string progressLine(char drive, const WalkCounts& counts) {
  std::string line = "vornachk: listing drive ";
  line += drive;
  line += ":, ";
  line += std::to_string(counts.directories.load(std::memory_order_relaxed));
  line += " directories and ";
  line += std::to_string(counts.files.load(std::memory_order_relaxed));
  line += " files so far";
  return line;
}

}  // namespace

ListingProgress::ListingProgress(char drive, ListingOutput& out) : drive_(drive), out_(out) {
  if (!os::standardErrorIsTerminal()) return;
  out_.countInto(&counts_);
  // The watcher takes no signal: the handlers run where the run expects them.
  os::blockSignalsForNewThreads();
  try {
    watcher_ = std::thread([this] { showUntilStopped(); });
  } catch (const std::system_error&) {
    // No thread to spare: the listing runs as it would without a terminal.
  }
  os::unblockSignalsAfterNewThreads();
}

ListingProgress::~ListingProgress() {
  out_.countInto(nullptr);
  if (!watcher_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  stopAsked_.notify_all();
  watcher_.join();
  erase();
}

void ListingProgress::showUntilStopped() {
  std::unique_lock<std::mutex> hold(lock_);
  if (stopAsked_.wait_for(hold, kQuietTime, [this] { return stop_; })) return;
  do show();
  while (!stopAsked_.wait_for(hold, kRewriteTime, [this] { return stop_; }));
}

// The line is rewritten from its start; blanks cover what a longer one left,
// as no terminal control is needed for that.
void ListingProgress::show() {
  std::string line = progressLine(drive_, counts_);
  if (line == shown_) return;
  std::string bytes(1, '\r');
  bytes += line;
  if (shown_.size() > line.size()) bytes.append(shown_.size() - line.size(), ' ');
  os::writeStandardErrorBytes(bytes);
  shown_ = std::move(line);
}

void ListingProgress::erase() {
  if (shown_.empty()) return;
  std::string blanks(shown_.size() + 2, ' ');
  blanks.front() = '\r';
  blanks.back() = '\r';
  os::writeStandardErrorBytes(blanks);
  shown_.clear();
}

}  // namespace vorna
