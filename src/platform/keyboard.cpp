#include "platform/keyboard.h"

#include <algorithm>
#include <cstring>

#include "platform/os.h"

namespace vorna {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::uint64_t kRecheckMicroseconds = 1000;
// Polls closer together than this let more polls pass before the clock is
// read again; reading it costs more than a scan spends on a short line.
constexpr std::uint64_t kClockWorthMicroseconds = kRecheckMicroseconds / 8;
constexpr unsigned kMostPollsUnclocked = 255;

// The keys read from the device and not yet taken.
struct KeyBuffer {
  char bytes[256];
  std::size_t count = 0;
  std::uint64_t foundEmptyAt = 0;
  bool foundEmpty = false;  // the last look at the device found no key
  std::uint64_t clockReadAt = 0;
  unsigned pollsUnclocked = 0;  // polls to let pass before the clock is read
  unsigned pollsPassed = 0;
};

// True while the device was found empty too recently to look again. The
// clock is read on fewer polls the faster they come, so that a quick scan
// pays for it on a few lines in a hundred and a slow one still looks again
// within a little more than kRecheckMicroseconds.
bool tooSoonToLook(KeyBuffer& buffer) {
  if (buffer.pollsPassed < buffer.pollsUnclocked) {
    ++buffer.pollsPassed;
    return true;
  }
  buffer.pollsPassed = 0;
  std::uint64_t now = os::monotonicMicroseconds();
  if (now - buffer.clockReadAt < kClockWorthMicroseconds)
    buffer.pollsUnclocked = std::min(2 * buffer.pollsUnclocked + 1, kMostPollsUnclocked);
  else
    buffer.pollsUnclocked /= 2;
  buffer.clockReadAt = now;
  return now - buffer.foundEmptyAt < kRecheckMicroseconds;
}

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
    if (buffer.foundEmpty && tooSoonToLook(buffer)) return KeyPoll::none;
    buffer.foundEmpty = readMore(buffer) == 0;
    if (buffer.foundEmpty) {
      buffer.foundEmptyAt = os::monotonicMicroseconds();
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
