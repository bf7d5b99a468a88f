// What the terminal is sent for a report line, for each kind of terminal.
// Report lines echo input files, so they may hold any byte; none of them may
// reach the terminal as a control code (ESC, CSI, the C1 controls, DEL, the
// C0 controls but TAB), and a UTF-8 terminal gets valid UTF-8 with one
// character for every byte of the line.
//
// Input: the report line.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/terminal_text.h"

namespace {

using vorna::TerminalCharset;

// Decodes one UTF-8 character at `at`; 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view text, std::size_t at, char32_t& code) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  std::size_t left = text.size() - at;
  std::size_t n = b(0) < 0x80 ? 1 : (b(0) >> 5) == 6 ? 2 : (b(0) >> 4) == 14 ? 3 : (b(0) >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  code = n == 1 ? b(0) : b(0) & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (b(i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

bool isControl(char32_t code) {
  return (code < 0x20 && code != '\t') || (code >= 0x7F && code < 0xA0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  for (TerminalCharset charset :
       {TerminalCharset::utf8, TerminalCharset::dosCodePage, TerminalCharset::other}) {
    std::string shown;
    for (std::size_t i = 0; i < size; ++i) {
      std::string_view form = vorna::terminalForm(bytes[i], charset);
      FUZZ_CHECK(!form.empty() && form.size() <= 4);
      if (charset != TerminalCharset::utf8) FUZZ_CHECK(form.size() == 1);
      shown += form;
    }
    if (charset == TerminalCharset::utf8) {
      std::size_t characters = 0;
      for (std::size_t at = 0; at < shown.size(); ++characters) {
        char32_t code = 0;
        std::size_t n = utf8Length(shown, at, code);
        FUZZ_CHECK(n != 0);
        FUZZ_CHECK(!isControl(code));
        at += n;
      }
      FUZZ_CHECK(characters == size);
    } else {
      for (char c : shown) {
        auto b = static_cast<unsigned char>(c);
        FUZZ_CHECK((b >= 0x20 && b != 0x7F) || b == '\t');
        if (charset == TerminalCharset::other) FUZZ_CHECK(b < 0x80 || b >= 0xA0);
      }
    }
  }
  return 0;
}
