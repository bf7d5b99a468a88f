#include "platform/volume/folder/walk_threads.h"

#include <chrono>
#include <system_error>

#include "platform/os/process.h"

namespace vorna {
namespace {

// An idle thread looks again this often even when nobody told it of work.
constexpr auto kIdlePoll = std::chrono::milliseconds(2);

}  // namespace

void WalkThreads::offerWork() {
  if (waiting_.load(std::memory_order_relaxed) == 0) {
    if (helpersLeft_.load(std::memory_order_relaxed)) startHelper();
    return;
  }
  std::lock_guard<std::mutex> hold(idleLock_);
  ++offers_;
  workOffered_.notify_one();
}

// Threads start as work for them appears, so a small tree costs no more than
// the threads it can use. A helper that starts one passes on its own mask,
// which blocks the signals already.
void WalkThreads::startHelper() {
  std::lock_guard<std::mutex> hold(helpersLock_);
  std::size_t index = helpers_.size() + 1;
  if (index >= threads_) {
    helpersLeft_.store(false, std::memory_order_relaxed);
    return;
  }
  os::blockSignalsForNewThreads();
  try {
    helpers_.emplace_back([this, index] { helper_(index); });
  } catch (const std::system_error&) {
    helpersLeft_.store(false, std::memory_order_relaxed);  // fewer threads: the same walk
  }
  os::unblockSignalsAfterNewThreads();
}

void WalkThreads::waitForWork() {
  std::unique_lock<std::mutex> hold(idleLock_);
  std::uint64_t seen = offers_;
  waiting_.fetch_add(1, std::memory_order_relaxed);
  workOffered_.wait_for(hold, kIdlePoll, [&] { return offers_ != seen || done(); });
  waiting_.fetch_sub(1, std::memory_order_relaxed);
}

void WalkThreads::joinHelpers() {
  std::lock_guard<std::mutex> hold(helpersLock_);
  for (std::thread& thread : helpers_)
    if (thread.joinable()) thread.join();
  helpers_.clear();
}

}  // namespace vorna
