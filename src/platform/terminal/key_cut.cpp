#include "platform/terminal/key_cut.h"

namespace vorna {
namespace {

constexpr char kEsc = '\x1b';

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

}  // namespace vorna
