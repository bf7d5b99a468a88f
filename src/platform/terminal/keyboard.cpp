#include "platform/terminal/keyboard.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/terminal/key_cut.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/os/terminal.h"

namespace vorna {
namespace {

constexpr std::uint64_t kRecheckMicroseconds = 1000;
// Polls closer together than this let more polls pass before the clock is
// read again; reading it costs more than a scan spends on a short line.
constexpr std::uint64_t kClockWorthMicroseconds = kRecheckMicroseconds / 8;
constexpr unsigned kMostPollsUnclocked = 255;

class StandardInput final : public KeySource {
 public:
  void start() override {
    if (os::standardInputIsTerminal()) os::enterKeyMode();
  }
  void restore() override { os::leaveKeyMode(); }
  std::size_t readWaiting(char* buffer, std::size_t size) override {
    return os::readWaitingKeys(buffer, size);
  }
  void discardTyped() override { os::discardTypedKeys(); }
};

}  // namespace

Keyboard::Keyboard(KeySource& source) : source_(source), breakFlag_(&os::breakRequestedFlag()) {}

KeySource& standardInput() {
  static StandardInput input;
  return input;
}

// True while the source was found empty too recently to look again. The
// clock is read on fewer polls the faster they come, so that a quick scan
// pays for it on a few lines in a hundred and a slow one still looks again
// within a little more than kRecheckMicroseconds.
bool Keyboard::tooSoonToLook() {
  if (pollsPassed_ < pollsUnclocked_) {
    ++pollsPassed_;
    return true;
  }
  pollsPassed_ = 0;
  std::uint64_t now = os::monotonicMicroseconds();
  if (now - clockReadAt_ < kClockWorthMicroseconds)
    pollsUnclocked_ = std::min(2 * pollsUnclocked_ + 1, kMostPollsUnclocked);
  else
    pollsUnclocked_ /= 2;
  clockReadAt_ = now;
  return now - foundEmptyAt_ < kRecheckMicroseconds;
}

std::size_t Keyboard::readMore() {
  std::size_t n = source_.readWaiting(bytes_ + count_, sizeof bytes_ - count_);
  count_ += n;
  return n;
}

KeyPoll Keyboard::pollSource() {
  if (count_ == 0) {
    // An empty source is looked at again only after a short while, so a
    // scan that polls after every line does not pay a system call per line.
    if (foundEmpty_ && tooSoonToLook()) return KeyPoll::none;
    foundEmpty_ = readMore() == 0;
    if (foundEmpty_) {
      foundEmptyAt_ = os::monotonicMicroseconds();
      return KeyPoll::none;
    }
  }
  KeyCut cut = cutOneKey({bytes_, count_}, count_ < sizeof bytes_);
  while (cut.length == 0) {
    bool more = count_ < sizeof bytes_ && readMore() > 0;
    cut = cutOneKey({bytes_, count_}, more && count_ < sizeof bytes_);
  }
  count_ -= cut.length;
  std::memmove(bytes_, bytes_ + cut.length, count_);
  return cut.escape ? KeyPoll::escape : KeyPoll::other;
}

void Keyboard::discardWaiting() {
  count_ = 0;
  source_.discardTyped();
}

}  // namespace vorna
