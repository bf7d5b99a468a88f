// The console: cleared at the start, one line per report line, restored at
// every way out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_text.h"

namespace vorna {

// Named only, so that the run, which includes this face, reaches no header of
// the system layer.
namespace os {
struct ConsoleBlock;
}

// Where the console's bytes go: standard output in a run, a string in tests.
class ConsoleOutput {
 public:
  virtual bool isTerminal() const = 0;
  // The name of the locale's character set (asked once, for a terminal).
  virtual std::string characterSet() const = 0;
  virtual void clearScreen() = 0;
  // The block whose waiting bytes reach the output even when the process
  // ends by a signal (nullptr: none).
  virtual void keepBlock(os::ConsoleBlock* block) = 0;
  // Writes the block's waiting bytes and empties it.
  virtual void writeBlock(os::ConsoleBlock& block) = 0;
  virtual std::string_view lineEnd() const = 0;
  // The error of the first block that could not be written whole, 0 if none.
  virtual int writeError() const { return 0; }

 protected:
  ~ConsoleOutput() = default;
};

ConsoleOutput& standardOutput();

class Console {
 public:
  explicit Console(ConsoleOutput& output);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Clears a terminal; for a pipe or a file, has the output keep the block,
  // so that every line written here reaches it whatever ends the process.
  void start();
  void writeLine(std::string_view line);
  // Writes what is buffered.
  void finish();
  // The system's error when some line could not be written, else 0.
  int writeError() const { return output_.writeError(); }

 private:
  void append(std::string_view bytes);
  void flush();
  void writeUnchanged(std::string_view line);
  void showOnTerminal(std::string_view line);

  ConsoleOutput& output_;
  bool terminal_ = false;
  bool blockKept_ = false;
  TerminalCharset charset_ = TerminalCharset::other;
  // Bytes not yet written: size_ of them. For a pipe or a file the first
  // block_.filled are whole lines, those that a signal still gets out.
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::unique_ptr<os::ConsoleBlock> block_;
};

}  // namespace vorna
