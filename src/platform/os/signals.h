// The signals that break or end a run, and what reaches standard output,
// the terminal and the disk when the process ends by one of them.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace vorna::os {

// Console bytes waiting for standard output, in a buffer of the caller's:
// data[0, filled) are yet to be written.
struct ConsoleBlock {
  const char* data = nullptr;
  std::atomic<std::size_t> filled{0};
};
// The block whose waiting bytes still reach standard output when the process
// ends by a terminating signal, endAtOnce or endByBreak, so that standard
// output holds every line the log holds (nullptr: none). It must stay in
// place until the process ends or another block is kept.
void keepConsoleBlock(ConsoleBlock* block);
// Writes the block's waiting bytes to standard output and empties it. A
// terminating signal that arrives meanwhile ends the process only once the
// rest is out, so that no byte is written twice or lost.
// On POSIX a closed pipe (EPIPE) ends the process by SIGPIPE, as POSIX
// programs end, the terminal restored and the listing removed; Windows has
// no such end, and a closed pipe is a write that failed.
void writeConsoleBlock(ConsoleBlock& block);
// The system's error of the first console block that could not be written
// whole (errno, or GetLastError on Windows); 0 when every one was.
int standardOutputError();

// SIGINT sets the break flag. SIGTERM, SIGHUP, SIGQUIT and SIGABRT restore
// the terminal, remove the file named by setRemoveOnSignal, write the kept
// console block and end the process by that signal. SIGTSTP restores the
// terminal before the process stops; SIGCONT takes key mode up again when
// the run is in the terminal's foreground. SIGPIPE is ignored, and so is
// SIGXFSZ, so that a write past the file size limit fails (EFBIG) as any
// failed write does instead of killing the process with its listing left. A signal that
// the process found ignored (SIGHUP under nohup, SIGINT and SIGQUIT in a
// background job) stays ignored: only those at their default action are
// taken over. The handlers count on running on the thread that writes the
// console: a thread started for other work blocks these signals.
void installSignalHandlers();
bool breakRequested();
// The flag that breakRequested() reads, for a caller that asks after every
// line and would rather not pay a call for it.
const std::atomic<bool>& breakRequestedFlag();
// Ends the process the way a Ctrl-C ends a program, the file named by
// setRemoveOnSignal removed and the kept console block written: by SIGINT itself on POSIX, so that a calling shell stops too; with
// STATUS_CONTROL_C_EXIT on Windows.
[[noreturn]] void endByBreak();
// Ends the process at once with `exitCode`, when nothing else can be done
// safely (memory has run out): the terminal restored, the file named by
// setRemoveOnSignal removed, the kept console block written, `line` on
// standard error. Allocates nothing.
[[noreturn]] void endAtOnce(std::string_view line, int exitCode);
// A host path removed if a terminating signal arrives (empty: none).
void setRemoveOnSignal(const std::string& hostPath);
// While one lives, the signals that end the process wait: a file created
// meanwhile is named by setRemoveOnSignal before any of them can end the
// process without removing it. Only on the run's own thread, one at a time.
// Windows removes such a file itself, and holds nothing.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

}  // namespace vorna::os
