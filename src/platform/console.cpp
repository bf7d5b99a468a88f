#include "platform/console.h"

#include <string>

#include "platform/os.h"

namespace vorna {
namespace {

constexpr std::size_t kBufferSize = 65536;

struct Console {
  bool terminal = false;
  std::string pending;  // lines not yet written when output is no terminal
};

Console& console() {
  static Console state;
  return state;
}

void flush(Console& c) {
  os::writeStandardOutput(c.pending);
  c.pending.clear();
}

}  // namespace

void consoleStart() {
  Console& c = console();
  c.terminal = os::standardOutputIsTerminal();
  c.pending.reserve(kBufferSize);
  if (c.terminal) os::writeStandardOutput("\x1b[H\x1b[2J");
  if (os::standardInputIsTerminal()) os::enterKeyMode();
}

void consoleWriteLine(std::string_view line) {
  Console& c = console();
  // A terminal shows each line at once; a pipe or file gets them in blocks.
  if (c.pending.size() + line.size() + 1 > kBufferSize) flush(c);
  c.pending.append(line);
  c.pending.push_back('\n');
  if (c.terminal || c.pending.size() > kBufferSize) flush(c);
}

void consoleFinish() {
  flush(console());
  os::leaveKeyMode();
}

}  // namespace vorna
