// Cutting the bytes waiting on standard input into keys. A lone ESC is the
// Esc key; ESC followed by "[" or "O" starts the code of a cursor or function
// key, taken as one key; every other byte is one key.
//
// Input: the bytes waiting. Checked: once more input cannot come every cut
// takes at least one byte and no more than are there, so the keys of any
// input are taken in finitely many polls; a key decided while more might
// still come stays the same key when more does come; only a lone ESC is Esc;
// a cut waits for more only inside an escape code.
#include <string_view>

#include "fuzz_check.h"
#include "platform/terminal/key_cut.h"

namespace {

bool loneEsc(std::string_view waiting) {
  return waiting[0] == '\x1b' && (waiting.size() == 1 || (waiting[1] != '[' && waiting[1] != 'O'));
}

void checkFront(std::string_view waiting) {
  vorna::KeyCut final = vorna::cutOneKey(waiting, false);
  FUZZ_CHECK(final.length >= 1 && final.length <= waiting.size());
  FUZZ_CHECK(final.escape == loneEsc(waiting));
  FUZZ_CHECK(!final.escape || final.length == 1);

  // The key as it looks while the bytes arrive one by one.
  std::size_t decidedAt = 0;
  vorna::KeyCut decided;
  for (std::size_t k = 1; k <= waiting.size(); ++k) {
    vorna::KeyCut cut = vorna::cutOneKey(waiting.substr(0, k), true);
    FUZZ_CHECK(cut.length <= k);
    if (decidedAt != 0) {
      FUZZ_CHECK(cut.length == decided.length && cut.escape == decided.escape);
      continue;
    }
    if (cut.length == 0) {
      FUZZ_CHECK(waiting[0] == '\x1b');
      // Nothing more can come: the bytes there are make a key.
      FUZZ_CHECK(vorna::cutOneKey(waiting.substr(0, k), false).length >= 1);
      continue;
    }
    decidedAt = k;
    decided = cut;
  }
  if (decidedAt != 0) FUZZ_CHECK(final.length == decided.length && final.escape == decided.escape);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view waiting(reinterpret_cast<const char*>(bytes), size);
  FUZZ_CHECK(vorna::cutOneKey({}, true).length == 0 && vorna::cutOneKey({}, false).length == 0);
  std::size_t polls = 0;
  while (!waiting.empty()) {
    checkFront(waiting.substr(0, 64));
    vorna::KeyCut cut = vorna::cutOneKey(waiting, false);
    waiting.remove_prefix(cut.length);
    FUZZ_CHECK(++polls <= size);
  }
  return 0;
}
