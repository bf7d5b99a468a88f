// The progress line of a long drive listing: a listing of a network share or
// a slow card may take minutes, and the report says nothing meanwhile.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "platform/volume/listing_output.h"
#include "platform/volume/walk_counts.h"

namespace vorna {

// While it lives, watches the walk that writes into `out`, the listing of
// drive `drive`: once the walk has run for a second, one line on standard
// error, rewritten in place at most ten times a second, shows the drive and
// the directories and files walked so far. It goes with the object, erased,
// before the run writes anything more. Only a terminal is shown it: a pipe
// or a file never is, and then nothing is counted at all.
class ListingProgress {
 public:
  ListingProgress(char drive, ListingOutput& out);
  ~ListingProgress();
  ListingProgress(const ListingProgress&) = delete;
  ListingProgress& operator=(const ListingProgress&) = delete;

 private:
  void showUntilStopped();
  void show();
  void erase();

  const char drive_;
  ListingOutput& out_;
  WalkCounts counts_;
  std::mutex lock_;
  std::condition_variable stopAsked_;
  bool stop_ = false;  // guarded by lock_
  std::string shown_;  // the line on the terminal now, empty when none
  std::thread watcher_;
};

}  // namespace vorna
