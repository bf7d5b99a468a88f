// The keyboard, polled without waiting.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vorna {

// Where keys come from: standard input in a run, a string in tests.
class KeySource {
 public:
  // Puts a terminal into key mode (no line editing, no echo), and back.
  virtual void start() = 0;
  virtual void restore() = 0;
  // What is waiting, without waiting: bytes read, 0 when nothing is.
  virtual std::size_t readWaiting(char* buffer, std::size_t size) = 0;
  // Throws away keys typed and not yet read.
  virtual void discardTyped() = 0;

 protected:
  ~KeySource() = default;
};

KeySource& standardInput();

enum class KeyPoll { none, escape, other };

class Keyboard {
 public:
  explicit Keyboard(KeySource& source);

  void start() { source_.start(); }
  void restore() { source_.restore(); }
  // Takes one key if one is waiting. A poll soon after one that found
  // nothing costs no look at the source (and no call: scans poll per line).
  KeyPoll poll() {
    if (count_ == 0 && foundEmpty_ && pollsPassed_ < pollsUnclocked_) {
      ++pollsPassed_;
      return KeyPoll::none;
    }
    return pollSource();
  }
  // Throws away every key typed and not yet taken (at Ctrl-Break).
  void discardWaiting();
  // Whether Ctrl-Break (Ctrl-C) has been pressed: the flag that the
  // system's handler sets, read in place, as the scans ask after every line.
  bool breakPressed() const { return breakFlag_->load(std::memory_order_relaxed); }

 private:
  KeyPoll pollSource();
  bool tooSoonToLook();
  std::size_t readMore();

  KeySource& source_;
  const std::atomic<bool>* breakFlag_;
  // The keys read from the source and not yet taken.
  char bytes_[256];
  std::size_t count_ = 0;
  std::uint64_t foundEmptyAt_ = 0;
  bool foundEmpty_ = false;  // the last look at the source found no key
  std::uint64_t clockReadAt_ = 0;
  unsigned pollsUnclocked_ = 0;  // polls to let pass before the clock is read
  unsigned pollsPassed_ = 0;
};

}  // namespace vorna
