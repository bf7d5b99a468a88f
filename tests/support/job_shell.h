// A job-control shell of the test's own on a pseudo-terminal. It starts
// vornachk as the terminal's foreground job, with the terminal as its
// keyboard and standard error and a pipe to the test as its standard output;
// takes the terminal back when the job stops; and, when the test says so,
// continues the job in the foreground ("fg") or in the background ("bg"), as
// an interactive shell does.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>

#include "support/tree.h"

namespace vorna::test {

class JobShell {
 public:
  // Starts the shell and its job in `cwd` of the tree, drive C: the tree.
  explicit JobShell(const TempTree& tree, const std::string& cwd = "DAXL");
  ~JobShell();
  JobShell(const JobShell&) = delete;
  JobShell& operator=(const JobShell&) = delete;

  // The terminal's attributes that differ now from before the job started,
  // in words; empty when they are the same.
  std::string modesChanged() const;
  // True once the terminal is in key mode (non-canonical, no echo), within
  // 10 s.
  bool waitForKeyMode() const;

  // Types the terminal's SUSP key (Ctrl-Z).
  void typeSuspendKey();
  // True once the shell has seen the job stop, within 10 s.
  bool waitUntilStopped();
  void continueInForeground();
  void continueInBackground();

  // Reads what a stopped job has written to standard output.
  void takeOutput();
  // True once the job has written more to standard output, within 10 s;
  // takes one piece of it.
  bool waitForMoreOutput();
  // Reads standard output to its end and waits for the job: its exit code,
  // or 128 + the signal that ended it.
  int finish();
  const std::string& output() const { return output_; }

 private:
  bool readReport(char& report);
  void command(char what);

  int master_ = -1;
  int slave_ = -1;
  int output_pipe_ = -1;  // the job's standard output, read end
  int commands_ = -1;     // the test to the shell: 'f' (fg) or 'b' (bg)
  int reports_ = -1;      // the shell to the test: 's' (stopped) or 'x' and the status
  pid_t shell_ = -1;
  struct termios before_ {};
  std::string output_;
  int status_ = -1;
};

}  // namespace vorna::test
