// Windows only: a run of vornachk.exe with its console bytes as they came,
// and a run that is started and left running.
#pragma once

#include "support/win32.h"

#include <string>
#include <string_view>

#include "support/checker_run.h"

namespace vorna::test {

// The run as runChecker makes it, but with the console's CR LF line ends
// kept; runChecker gives them as LF, the bytes a POSIX run shows.
CheckerRun runCheckerKeepingCrLf(const TempTree& tree, const RunOptions& options = {});

// vornachk.exe started as runChecker starts it, in the run's directory with
// its environment and arguments, but with the given inheritable handles as
// standard input and output (and standard error; nullptr: the test's own),
// and left running. Keys are not fed. A process still running at the end is
// ended.
class CheckerProcess {
 public:
  CheckerProcess(const TempTree& tree, const RunOptions& options, HANDLE input, HANDLE output,
                 HANDLE errors = nullptr);
  CheckerProcess(const CheckerProcess&) = delete;
  CheckerProcess& operator=(const CheckerProcess&) = delete;
  ~CheckerProcess();

  // False when the binary could not be started, with the exit code that a
  // POSIX run's child gives for it.
  bool started() const { return process_.hProcess != nullptr; }
  int startFailure() const { return startFailure_; }
  // The system's error code when the binary could not be started.
  unsigned long startError() const { return startError_; }
  HANDLE process() const { return process_.hProcess; }
  HANDLE mainThread() const { return process_.hThread; }
  // Waits for the end; the exit code.
  int wait();

 private:
  PROCESS_INFORMATION process_ = {};
  int startFailure_ = 0;
  unsigned long startError_ = 0;
};

}  // namespace vorna::test
