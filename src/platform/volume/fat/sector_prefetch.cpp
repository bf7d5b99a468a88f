#include "platform/volume/fat/sector_prefetch.h"

#include <cstring>
#include <system_error>

#include "platform/os/process.h"

namespace vorna {
namespace {

// A moment's pause in a wait that gives the processor up to nobody: on a
// busy machine, a thread that yields may wait a whole time slice.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

// Helpers start with the signals blocked, which the walk's thread alone takes.
SectorPrefetch::SectorPrefetch(fat::BlockSource& source, std::uint32_t sectorSize,
                               unsigned helpers)
    : source_(source), sectorSize_(sectorSize), bytes_(kSlots * sectorSize) {
  os::blockSignalsForNewThreads();
  try {
    for (unsigned i = 0; i < helpers; ++i) helpers_.emplace_back([this] { help(); });
  } catch (const std::system_error&) {
    // Fewer helpers: the same walk.
  }
  os::unblockSignalsAfterNewThreads();
}

SectorPrefetch::~SectorPrefetch() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

std::size_t SectorPrefetch::slotHolding(std::uint64_t sector) const {
  for (std::size_t probe = 0; probe < kProbes; ++probe) {
    std::size_t index = (homeOf(sector) + probe) % kSlots;
    const Slot& slot = slots_[index];
    if (slot.state.load(std::memory_order_acquire) != kFree && slot.sector == sector) return index;
  }
  return kNoSlot;
}

// The walk's thread alone changes a slot's sector, and only while no helper
// may touch it: free, read, or queued and taken back from the queue. A free
// slot is taken first, then one whose sector was read or queued and not
// taken (the walk has read it another way, or will find it missing).
std::size_t SectorPrefetch::claimFor(std::uint64_t sector) {
  if (slotHolding(sector) != kNoSlot) return kNoSlot;  // asked already
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
      std::size_t index = (homeOf(sector) + probe) % kSlots;
      Slot& slot = slots_[index];
      int state = slot.state.load(std::memory_order_acquire);
      if (pass == 0 ? state != kFree : state == kReading) continue;
      if (state == kQueued && !slot.state.compare_exchange_strong(state, kFree)) continue;
      slot.sector = sector;
      slot.state.store(kQueued, std::memory_order_release);
      return index;
    }
  }
  return kNoSlot;
}

void SectorPrefetch::ask(std::span<const std::uint64_t> sectors) {
  if (helpers_.empty()) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (std::uint64_t sector : sectors) {
      if (queueLength_ == kSlots) break;
      if (sector >= ~std::uint64_t(0) / sectorSize_) continue;
      std::size_t index = claimFor(sector);
      if (index == kNoSlot) continue;
      queue_[(queueHead_ + queueLength_++) % kSlots] = index;
    }
    queued_.store(queueLength_, std::memory_order_release);
    wake = sleepers_ > 0 && queueLength_ > 0;
  }
  if (wake) wake_.notify_all();
  // The disk is asked for all of them at once, as the helpers read them
  // only a few at a time.
  if (cold())
    for (std::uint64_t sector : sectors)
      if (sector < ~std::uint64_t(0) / sectorSize_)
        source_.adviseWillRead(sector * sectorSize_, sectorSize_);
}

bool SectorPrefetch::take(std::uint64_t sector, std::span<std::uint8_t> out) {
  std::size_t index = slotHolding(sector);
  if (index == kNoSlot || out.size() != sectorSize_) return false;
  Slot& slot = slots_[index];
  int state = slot.state.load(std::memory_order_acquire);
  // Not begun: the walk reads it itself, at once.
  if (state == kQueued && slot.state.compare_exchange_strong(state, kFree)) return false;
  for (int turn = 0; state == kReading && turn < kWaitTurns; ++turn) {
    relax();
    state = slot.state.load(std::memory_order_acquire);
  }
  if (state == kReading) return false;  // the slot is claimed again when next asked for
  if (state != kReady) {
    slot.state.store(kFree, std::memory_order_relaxed);
    return false;
  }
  std::memcpy(out.data(), bytesOf(index).data(), sectorSize_);
  slot.state.store(kFree, std::memory_order_relaxed);
  return true;
}

// A helper that finds the queue empty looks again for a while before it
// sleeps: the walk asks again within microseconds, and waking a sleeper
// costs more than that.
void SectorPrefetch::help() {
  for (;;) {
    for (int spin = 0; spin < kSpins && queued_.load(std::memory_order_acquire) == 0; ++spin) {
      if (stopping_.load(std::memory_order_relaxed)) return;
      std::this_thread::yield();
    }
    std::size_t index;
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (queueLength_ == 0) {
        ++sleepers_;
        wake_.wait(hold, [&] { return stopping_.load(std::memory_order_relaxed) || queueLength_ > 0; });
        --sleepers_;
      }
      if (stopping_.load(std::memory_order_relaxed)) return;
      index = queue_[queueHead_];
      queueHead_ = (queueHead_ + 1) % kSlots;
      --queueLength_;
      queued_.store(queueLength_, std::memory_order_release);
    }
    Slot& slot = slots_[index];
    int queued = kQueued;
    if (!slot.state.compare_exchange_strong(queued, kReading, std::memory_order_acquire)) continue;
    std::uint64_t offset = slot.sector * sectorSize_;
    fat::CachedRead cached = source_.readAtIfCached(offset, bytesOf(index));
    if (cached == fat::CachedRead::notCached) cold_.store(true, std::memory_order_relaxed);
    bool read = cached == fat::CachedRead::read || source_.readAt(offset, bytesOf(index));
    slot.state.store(read ? kReady : kFailed, std::memory_order_release);
  }
}

}  // namespace vorna
