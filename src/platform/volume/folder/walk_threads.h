// The threads of one drive-listing walk: helpers started as work for them
// appears, idle ones woken when work is offered, the count of parts of the
// walk still being walked, and the stop that Ctrl-Break or a failed write
// asks for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorna {

class WalkThreads {
 public:
  // `helper(i)` is what helper thread i (1 to threads - 1) runs: it takes
  // work as it is offered until done().
  WalkThreads(unsigned threads, std::function<void(std::size_t)> helper)
      : threads_(threads), helper_(std::move(helper)) {}
  WalkThreads(const WalkThreads&) = delete;
  WalkThreads& operator=(const WalkThreads&) = delete;
  ~WalkThreads() { joinHelpers(); }

  bool stopped() const { return stop_.load(std::memory_order_relaxed); }
  void stop() {
    stop_.store(true, std::memory_order_relaxed);
    wakeAll();
  }
  void partStarted() { activeParts_.fetch_add(1, std::memory_order_relaxed); }
  void partDone() {
    if (activeParts_.fetch_sub(1, std::memory_order_acq_rel) == 1) wakeAll();
  }
  bool done() const { return activeParts_.load(std::memory_order_acquire) == 0; }
  // Tells a waiting thread that work may be taken; when none waits, starts
  // one more while there are threads left to start.
  void offerWork();
  // Waits a little for an offer or for the end of the walk.
  void waitForWork();
  // Once done(): no helper starts another, so all can be joined.
  void joinHelpers();

 private:
  void startHelper();
  void wakeAll() {
    std::lock_guard<std::mutex> hold(idleLock_);
    ++offers_;
    workOffered_.notify_all();
  }

  const unsigned threads_;
  const std::function<void(std::size_t)> helper_;
  std::mutex helpersLock_;
  std::vector<std::thread> helpers_;  // guarded by helpersLock_
  std::atomic<bool> helpersLeft_ = true;
  std::atomic<bool> stop_ = false;
  std::atomic<int> activeParts_ = 0;
  std::atomic<int> waiting_ = 0;
  std::mutex idleLock_;
  std::condition_variable workOffered_;
  std::uint64_t offers_ = 0;
};

}  // namespace vorna
