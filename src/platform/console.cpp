#include "platform/console.h"

#include <string>

#include "platform/os.h"
#include "platform/terminal_text.h"

namespace vorna {
namespace {

constexpr std::size_t kBufferSize = 65536;
constexpr std::size_t kLongestForm = 3;  // the UTF-8 bytes of one DOS character

struct Console {
  bool terminal = false;
  TerminalCharset charset = TerminalCharset::other;
  std::string pending;  // bytes not yet written
};

Console& console() {
  static Console state;
  return state;
}

void flush(Console& c) {
  os::writeStandardOutput(c.pending);
  c.pending.clear();
}

// A pipe or a file gets the bytes unchanged, in blocks, so that scripts see
// exactly what the log holds. A block holds at most one line beyond
// kBufferSize, and lines are bounded.
void writeUnchanged(Console& c, std::string_view line) {
  c.pending.append(line);
  c.pending.append(os::consoleLineEnd());
  if (c.pending.size() >= kBufferSize) flush(c);
}

// A terminal shows each line at once, each byte in the form that draws it
// and cannot drive the terminal.
void showOnTerminal(Console& c, std::string_view line) {
  for (char byte : line) {
    if (c.pending.size() + kLongestForm >= kBufferSize) flush(c);
    c.pending.append(terminalForm(static_cast<unsigned char>(byte), c.charset));
  }
  c.pending.append(os::consoleLineEnd());
  flush(c);
}

}  // namespace

void consoleStart() {
  Console& c = console();
  c.terminal = os::standardOutputIsTerminal();
  c.pending.reserve(kBufferSize);
  if (c.terminal) {
    // The locale is asked once: it does not change during a run.
    c.charset = terminalCharsetNamed(os::localeCharacterSet());
    os::clearConsole();
  }
  if (os::standardInputIsTerminal()) os::enterKeyMode();
}

void consoleWriteLine(std::string_view line) {
  Console& c = console();
  if (c.terminal)
    showOnTerminal(c, line);
  else
    writeUnchanged(c, line);
}

void consoleFinish() {
  flush(console());
  os::leaveKeyMode();
}

}  // namespace vorna
