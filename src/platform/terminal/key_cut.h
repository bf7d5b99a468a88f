// Where one key ends in the bytes a keyboard gave: a lone ESC is the Esc key,
// an ANSI escape sequence (a cursor or function key) is one key, and every
// other byte is a key of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorna {

// How many bytes at the front of `waiting` make one key, given whether more
// input could still arrive; 0 when an escape sequence is not complete yet.
struct KeyCut {
  std::size_t length = 0;
  bool escape = false;
};
KeyCut cutOneKey(std::string_view waiting, bool moreMayFollow);

}  // namespace vorna
