// The keyboard, polled without waiting.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorna {

enum class KeyPoll { none, escape, other };

// How many bytes at the front of `waiting` make one key, given whether more
// input could still arrive; 0 when an escape sequence is not complete yet.
struct KeyCut {
  std::size_t length = 0;
  bool escape = false;
};
KeyCut cutOneKey(std::string_view waiting, bool moreMayFollow);

// Takes one key if one is waiting.
KeyPoll pollKeyboard();

// Throws away every key typed and not yet taken (at Ctrl-Break).
void discardWaitingKeys();

}  // namespace vorna
