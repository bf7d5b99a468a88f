// Windows only: a console that a test can write to and read back. Wine gives
// a working console without a window only to a process started without one,
// so a helper started that way lends its console to the test, which attaches
// to it. Where no console can be had, available() is false and the test is
// skipped.
#pragma once

#include "support/win32.h"

#include <string>

namespace vorna::test {

class BorrowedConsole {
 public:
  BorrowedConsole();
  BorrowedConsole(const BorrowedConsole&) = delete;
  BorrowedConsole& operator=(const BorrowedConsole&) = delete;
  // Detaches and ends the helper; the test's standard handles are restored.
  ~BorrowedConsole();

  bool available() const { return output_ != INVALID_HANDLE_VALUE; }
  // Why there is none, for the message of a skipped test.
  const std::string& failure() const { return failure_; }
  // The console's input and active screen buffer, inheritable.
  HANDLE input() const { return input_; }
  HANDLE output() const { return output_; }

 private:
  PROCESS_INFORMATION helper_ = {};
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  HANDLE savedStandard_[3] = {};
  std::string failure_;
};

// What row `row` of a screen buffer shows, as UTF-8, without the blanks that
// fill the row after its text.
std::string screenRow(HANDLE screen, int row);

}  // namespace vorna::test
