// The console: cleared at the start, one line per report line, restored at
// every way out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos/terminal_text.h"

namespace vorna {

// Where the console's bytes go: standard output in a run, a string in tests.
class ConsoleOutput {
 public:
  virtual bool isTerminal() const = 0;
  // The name of the locale's character set (asked once, for a terminal).
  virtual std::string characterSet() const = 0;
  virtual void clearScreen() = 0;
  virtual void write(std::string_view bytes) = 0;
  virtual std::string_view lineEnd() const = 0;

 protected:
  ~ConsoleOutput() = default;
};

ConsoleOutput& standardOutput();

class Console {
 public:
  explicit Console(ConsoleOutput& output);

  // Clears a terminal.
  void start();
  void writeLine(std::string_view line);
  // Writes what is buffered.
  void finish();

 private:
  void flush();
  void writeUnchanged(std::string_view line);
  void showOnTerminal(std::string_view line);

  ConsoleOutput& output_;
  bool terminal_ = false;
  TerminalCharset charset_ = TerminalCharset::other;
  std::string pending_;  // bytes not yet written
};

}  // namespace vorna
