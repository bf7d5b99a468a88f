// One run of the checker: its disk, console, keyboard and log, the one
// output path every report line takes, and how the run ends. The phases
// reach all of it through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/disk/disk.h"
#include "platform/disk/log_file.h"
#include "platform/terminal/keyboard.h"
#include "run/exit_codes.h"

namespace vorna {

// Named only: this face of the run carries no header of the system layer, so
// that a phase that includes it cannot reach the system either.
class Console;

// What endRun hands a test's end hook when Ctrl-Break ended the run.
inline constexpr int kEndedByBreak = -1;

class Run {
 public:
  // Called by endRun once the files are closed and the console is written,
  // in place of ending the process; it must not return (a test's throws).
  using EndHook = std::function<void(int exitCode)>;

  // What the run says about the port goes where the disk's notes go.
  Run(Disk& disk, Console& console, Keyboard& keyboard);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Disk& disk() { return disk_; }

  // Creates or empties vornachk.log in the current directory; the run goes
  // on with the console alone when it cannot.
  void openReportLog();
  // Every line goes to the console and to the log.
  void reportLine(std::string_view line);
  // One line on standard error about the port itself, never in the report.
  void tellPort(std::string_view line) { disk_.portNotes().tell(line); }

  // A check that could not be made (a drive listing not made or not read
  // back): the run can then no longer end as a pass, as when the host fails
  // under any operation of the disk.
  void markCheckNotMade() { disk_.portNotes().checkNotMade(); }

  // Closes every open file, restores the console and ends the process with
  // the DOS program's verdict `exitCode`, or with kExitCheckNotMade when a
  // check could not be made.
  [[noreturn]] void endRun(int exitCode);
  // Looks at the keyboard without waiting: Esc reports "Abort" and ends the
  // run with `exitCode`, the user's way out, whatever could not be checked
  // before; any other key is taken and ignored. Inline, as the scans call it
  // after every line.
  void pollAbort(int exitCode) {
    honourBreak();
    if (keyboard_.poll() == KeyPoll::escape) endByEscape(exitCode);
  }
  // Ends the run at once, without a word, when Ctrl-Break has been pressed.
  void honourBreak() {
    if (keyboard_.breakPressed()) endAfterBreak();
  }

  void setEndHook(EndHook hook) { endHook_ = std::move(hook); }

 private:
  // `byUser`: Esc ended the run, which keeps the code that DOS gives there.
  [[noreturn]] void finish(int exitCode, bool byUser);
  [[noreturn]] void endByEscape(int exitCode);
  [[noreturn]] void endAfterBreak();
  // One last line on a finding: the trace shows where each DOS path was looked up.
  void pointToTheTrace(int exitCode) const;
  // The port's lines about the two copies of the report.
  void tellLogRefused(const std::string& hostPath);
  // Tells which copy of the report could not be written; true when neither
  // could, so that no copy of the report exists.
  bool tellLostCopies();

  Disk& disk_;
  Console& console_;
  Keyboard& keyboard_;
  LogFile log_;
  EndHook endHook_;
};

}  // namespace vorna
