#include "platform/terminal/console.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/line_reader.h"
#include "platform/os/signals.h"
#include "platform/os/terminal.h"

namespace vorna {
namespace {

// A pipe or a file gets a block once it holds kBlockSize bytes, so a block
// never holds more than that and one line with its end: the buffer is fixed.
constexpr std::size_t kBlockSize = 65536;
constexpr std::size_t kCapacity = kBlockSize + kMaxLineLength + 2;
constexpr std::size_t kLongestForm = 3;  // the UTF-8 bytes of one DOS character

class StandardOutput final : public ConsoleOutput {
 public:
  bool isTerminal() const override { return os::standardOutputIsTerminal(); }
  std::string characterSet() const override { return os::localeCharacterSet(); }
  void clearScreen() override { os::clearConsole(); }
  void keepBlock(os::ConsoleBlock* block) override { os::keepConsoleBlock(block); }
  void writeBlock(os::ConsoleBlock& block) override { os::writeConsoleBlock(block); }
  std::string_view lineEnd() const override { return os::consoleLineEnd(); }
  int writeError() const override { return os::standardOutputError(); }
};

}  // namespace

ConsoleOutput& standardOutput() {
  static StandardOutput output;
  return output;
}

Console::Console(ConsoleOutput& output)
    : output_(output), bytes_(new char[kCapacity]), block_(std::make_unique<os::ConsoleBlock>()) {
  block_->data = bytes_.get();
}

Console::~Console() {
  if (blockKept_) output_.keepBlock(nullptr);
}

void Console::start() {
  terminal_ = output_.isTerminal();
  if (!terminal_) {
    output_.keepBlock(block_.get());
    blockKept_ = true;
    return;
  }
  // The locale is asked once: it does not change during a run.
  charset_ = terminalCharsetNamed(output_.characterSet());
  output_.clearScreen();
}

void Console::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (size_ == kCapacity) flush();
    std::size_t n = std::min(bytes.size(), kCapacity - size_);
    std::memcpy(bytes_.get() + size_, bytes.data(), n);
    size_ += n;
    bytes.remove_prefix(n);
  }
}

void Console::flush() {
  block_->filled.store(size_, std::memory_order_release);
  output_.writeBlock(*block_);
  size_ = 0;
}

// A pipe or a file gets the bytes unchanged, in blocks, so that scripts see
// exactly what the log holds. Each line counts as waiting once it is whole,
// before the log gets it: a signal that ends the run between the two leaves
// standard output one line ahead of the log, never behind.
void Console::writeUnchanged(std::string_view line) {
  append(line);
  append(output_.lineEnd());
  block_->filled.store(size_, std::memory_order_release);
  if (size_ >= kBlockSize) flush();
}

// A terminal shows each line at once, each byte in the form that draws it
// and cannot drive the terminal.
void Console::showOnTerminal(std::string_view line) {
  for (char byte : line) {
    if (size_ + kLongestForm > kCapacity) flush();
    append(terminalForm(static_cast<unsigned char>(byte), charset_));
  }
  append(output_.lineEnd());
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
