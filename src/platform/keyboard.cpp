#include "platform/keyboard.h"

#include <cstring>

#include "platform/os.h"

namespace vorna {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::uint64_t kRecheckMicroseconds = 1000;

// The keys read from the device and not yet taken.
struct KeyBuffer {
  char bytes[256];
  std::size_t count = 0;
  bool lookedBefore = false;
  std::uint64_t foundEmptyAt = 0;
};

KeyBuffer& keys() {
  static KeyBuffer buffer;
  return buffer;
}

// A control sequence: ESC "[" parameters, intermediates, one final byte.
std::size_t controlSequenceLength(std::string_view waiting, bool moreMayFollow) {
  if (waiting.size() >= 3 && waiting[2] == '[')  // the Linux console's F1 to F5
    return waiting.size() >= 4 ? 4 : (moreMayFollow ? 0 : waiting.size());
  for (std::size_t i = 2; i < waiting.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(waiting[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return i;  // not part of a sequence: it ends here
  }
  return moreMayFollow ? 0 : waiting.size();
}

std::size_t readMore(KeyBuffer& buffer) {
  std::size_t n = os::readWaitingKeys(buffer.bytes + buffer.count,
                                      sizeof buffer.bytes - buffer.count);
  buffer.count += n;
  return n;
}

}  // namespace

KeyCut cutOneKey(std::string_view waiting, bool moreMayFollow) {
  if (waiting.empty()) return {0, false};
  if (waiting[0] != kEsc) return {1, false};
  if (waiting.size() == 1) return moreMayFollow ? KeyCut{0, false} : KeyCut{1, true};
  if (waiting[1] == '[') return {controlSequenceLength(waiting, moreMayFollow), false};
  if (waiting[1] == 'O') {
    if (waiting.size() >= 3) return {3, false};
    return {moreMayFollow ? 0u : 2u, false};
  }
  return {1, true};  // Esc, and the byte after it is a key of its own
}

KeyPoll pollKeyboard() {
  KeyBuffer& buffer = keys();
  if (buffer.count == 0) {
    // An empty device is looked at again only after a short while, so a
    // scan that polls after every line does not pay a system call per line.
    std::uint64_t now = os::monotonicMicroseconds();
    if (buffer.lookedBefore && now - buffer.foundEmptyAt < kRecheckMicroseconds)
      return KeyPoll::none;
    buffer.lookedBefore = true;
    if (readMore(buffer) == 0) {
      buffer.foundEmptyAt = now;
      return KeyPoll::none;
    }
  }
  KeyCut cut = cutOneKey({buffer.bytes, buffer.count}, buffer.count < sizeof buffer.bytes);
  while (cut.length == 0) {
    bool more = buffer.count < sizeof buffer.bytes && readMore(buffer) > 0;
    cut = cutOneKey({buffer.bytes, buffer.count}, more && buffer.count < sizeof buffer.bytes);
  }
  buffer.count -= cut.length;
  std::memmove(buffer.bytes, buffer.bytes + cut.length, buffer.count);
  return cut.escape ? KeyPoll::escape : KeyPoll::other;
}

void discardWaitingKeys() {
  keys().count = 0;
  os::discardTypedKeys();
}

}  // namespace vorna
