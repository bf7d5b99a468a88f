// A run of the checker inside the test process, on a temporary tree: the
// phases are called as functions, what they report is captured, and a run
// that ends comes back as an exception instead of ending the process.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/os/signals.h"
#include "platform/terminal/keyboard.h"
#include "run/run.h"
#include "support/tree.h"

namespace vorna::test {

// The console, as a pipe sees it: the bytes unchanged, LF after each line.
class CapturedConsole final : public ConsoleOutput {
 public:
  bool isTerminal() const override { return false; }
  std::string characterSet() const override { return {}; }
  void clearScreen() override {}
  void keepBlock(os::ConsoleBlock*) override {}
  void writeBlock(os::ConsoleBlock& block) override {
    text.append(block.data, block.filled.load());
    block.filled = 0;
  }
  std::string_view lineEnd() const override { return "\n"; }

  std::string text;
};

// A keyboard on which `keys` wait from the start.
class TypedKeys final : public KeySource {
 public:
  explicit TypedKeys(std::string keys) : keys_(std::move(keys)) {}
  void start() override {}
  void restore() override {}
  std::size_t readWaiting(char* buffer, std::size_t size) override;
  void discardTyped() override { keys_.clear(); }

 private:
  std::string keys_;
};

class MemoryRun {
 public:
  // Drive C: is the tree's root and the run is in C:\<cwd>; no log is
  // written unless a check opens it.
  explicit MemoryRun(const TempTree& tree, std::string_view cwd = "DAXL", std::string keys = {});
  // On the drives given, as the port's set-up made them.
  explicit MemoryRun(DriveTable drives, std::string keys = {});

  Run& run() { return run_; }
  Disk& disk() { return disk_; }
  // Calls `check` and gives the exit code it ended the run with, or nothing
  // when it returned.
  std::optional<int> endCode(const std::function<void(Run&)>& check);
  // The report lines so far.
  std::vector<std::string> lines();
  // The lines said on standard error about the port.
  const std::vector<std::string>& portNotes() const { return portNotes_; }

 private:
  CapturedConsole output_;
  TypedKeys keys_;
  std::vector<std::string> portNotes_;
  PortNotes notes_;
  Disk disk_;
  Console console_;
  Keyboard keyboard_;
  Run run_;
};

}  // namespace vorna::test
