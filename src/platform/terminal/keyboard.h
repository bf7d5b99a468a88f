// The keyboard, polled without waiting.
#pragma once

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
  explicit Keyboard(KeySource& source) : source_(source) {}

  void start() { source_.start(); }
  void restore() { source_.restore(); }
  // Takes one key if one is waiting.
  KeyPoll poll();
  // Throws away every key typed and not yet taken (at Ctrl-Break).
  void discardWaiting();

 private:
  bool tooSoonToLook();
  std::size_t readMore();

  KeySource& source_;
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
