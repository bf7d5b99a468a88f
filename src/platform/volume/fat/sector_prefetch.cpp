#include "platform/volume/fat/sector_prefetch.h"

#include <cstring>
#include <system_error>

#include "platform/os/process.h"

namespace vorna {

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
  stopping_.store(true);
  signal_.fetch_add(1);
  signal_.notify_all();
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
  std::size_t tail = tail_.load(std::memory_order_relaxed);
  for (std::uint64_t sector : sectors) {
    if (tail - head_.load(std::memory_order_acquire) == kSlots) break;
    if (sector >= ~std::uint64_t(0) / sectorSize_) continue;
    std::size_t index = claimFor(sector);
    if (index == kNoSlot) continue;
    queue_[tail % kSlots].store(static_cast<std::uint32_t>(index), std::memory_order_relaxed);
    ++tail;
  }
  if (tail != tail_.load(std::memory_order_relaxed)) {
    tail_.store(tail, std::memory_order_release);
    signal_.fetch_add(1);
    if (sleepers_.load() > 0) signal_.notify_all();
  }
}

// A sector that a helper is still reading is read by the walk at once: a
// read from the system's cache costs about a microsecond, less than the
// helper may take to get its processor back, and a read that waits for the
// disk waits for the helper's read of the same sector.
bool SectorPrefetch::take(std::uint64_t sector, std::span<std::uint8_t> out) {
  std::size_t index = slotHolding(sector);
  if (index == kNoSlot || out.size() != sectorSize_) return false;
  Slot& slot = slots_[index];
  int state = slot.state.load(std::memory_order_acquire);
  // Not begun: the walk reads it itself.
  if (state == kQueued && slot.state.compare_exchange_strong(state, kFree)) return false;
  if (state == kReading) return false;  // the slot is claimed again when next asked for
  bool ready = state == kReady;
  if (ready) std::memcpy(out.data(), bytesOf(index).data(), sectorSize_);
  slot.state.store(kFree, std::memory_order_relaxed);
  return ready;
}

// A helper that finds the queue empty looks again a few times before it
// sleeps: the walk asks again within microseconds, and a sleeper takes
// longer than that to wake. It yields between looks, so that on a busy
// machine the looking costs the others little.
void SectorPrefetch::help() {
  int idle = 0;
  while (!stopping_.load()) {
    std::size_t head = head_.load(std::memory_order_acquire);
    if (head == tail_.load(std::memory_order_acquire)) {
      if (++idle < kSpins) {
        std::this_thread::yield();
        continue;
      }
      idle = 0;
      std::uint32_t seen = signal_.load();
      sleepers_.fetch_add(1);
      if (head_.load() == tail_.load() && !stopping_.load()) signal_.wait(seen);
      sleepers_.fetch_sub(1);
      continue;
    }
    std::size_t index = queue_[head % kSlots].load(std::memory_order_relaxed);
    if (!head_.compare_exchange_weak(head, head + 1, std::memory_order_acq_rel)) continue;
    idle = 0;
    readInto(index);
  }
}

void SectorPrefetch::readInto(std::size_t index) {
  Slot& slot = slots_[index];
  int queued = kQueued;
  if (!slot.state.compare_exchange_strong(queued, kReading, std::memory_order_acquire)) return;
  std::uint64_t offset = slot.sector * sectorSize_;
  fat::CachedRead cached = source_.readAtIfCached(offset, bytesOf(index));
  if (cached == fat::CachedRead::notCached && !cold())
    uncachedReads_.fetch_add(1, std::memory_order_relaxed);
  bool read = cached == fat::CachedRead::read || source_.readAt(offset, bytesOf(index));
  slot.state.store(read ? kReady : kFailed, std::memory_order_release);
}

}  // namespace vorna
