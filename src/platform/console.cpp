#include "platform/console.h"

#include "platform/os/terminal.h"

namespace vorna {
namespace {

constexpr std::size_t kBufferSize = 65536;
constexpr std::size_t kLongestForm = 3;  // the UTF-8 bytes of one DOS character

class StandardOutput final : public ConsoleOutput {
 public:
  bool isTerminal() const override { return os::standardOutputIsTerminal(); }
  std::string characterSet() const override { return os::localeCharacterSet(); }
  void clearScreen() override { os::clearConsole(); }
  void write(std::string_view bytes) override { os::writeStandardOutput(bytes); }
  std::string_view lineEnd() const override { return os::consoleLineEnd(); }
};

}  // namespace

ConsoleOutput& standardOutput() {
  static StandardOutput output;
  return output;
}

Console::Console(ConsoleOutput& output) : output_(output) {}

void Console::start() {
  terminal_ = output_.isTerminal();
  pending_.reserve(kBufferSize);
  // The locale is asked once: it does not change during a run.
  if (!terminal_) return;
  charset_ = terminalCharsetNamed(output_.characterSet());
  output_.clearScreen();
}

void Console::flush() {
  output_.write(pending_);
  pending_.clear();
}

// A pipe or a file gets the bytes unchanged, in blocks, so that scripts see
// exactly what the log holds. A block holds at most one line beyond
// kBufferSize, and lines are bounded.
void Console::writeUnchanged(std::string_view line) {
  pending_.append(line);
  pending_.append(output_.lineEnd());
  if (pending_.size() >= kBufferSize) flush();
}

// A terminal shows each line at once, each byte in the form that draws it
// and cannot drive the terminal.
void Console::showOnTerminal(std::string_view line) {
  for (char byte : line) {
    if (pending_.size() + kLongestForm >= kBufferSize) flush();
    pending_.append(terminalForm(static_cast<unsigned char>(byte), charset_));
  }
  pending_.append(output_.lineEnd());
  flush();
}

void Console::writeLine(std::string_view line) {
  if (terminal_)
    showOnTerminal(line);
  else
    writeUnchanged(line);
}

void Console::finish() { flush(); }

}  // namespace vorna
