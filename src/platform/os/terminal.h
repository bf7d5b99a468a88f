// Standard input and output, the terminal's modes, and the signals that
// break or end a run.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace vorna::os {

bool standardOutputIsTerminal();
bool standardInputIsTerminal();
// Writes all of it to standard output, unbuffered; errors are ignored. A
// Windows console is given the UTF-8 as UTF-16; elsewhere the bytes go as
// they are.
void writeStandardOutput(std::string_view bytes);
// One line on standard error; errors are ignored.
void writeStandardError(std::string_view line);
// Clears the terminal and puts the cursor at the top left.
void clearConsole();
// What ends a line on standard output: "\n" on POSIX, "\r\n" on Windows.
std::string_view consoleLineEnd();
// The name of the character set of the user's locale (LC_ALL, LC_CTYPE or
// LANG), as nl_langinfo(CODESET) gives it; empty when that locale cannot be
// loaded. The locale in force is left as it is. On Windows "UTF-8" when
// standard output is a console, else the console's code page.
std::string localeCharacterSet();

// Non-canonical input without echo, signal keys kept, nothing flushed.
void enterKeyMode();
// Puts the terminal back as it was; safe to call more than once.
void leaveKeyMode();
// Throws away keys typed but not yet read.
void discardTypedKeys();
// Reads what is waiting on standard input without waiting: bytes read, 0 when
// nothing is waiting or the input has ended.
std::size_t readWaitingKeys(char* buffer, std::size_t size);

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
// A closed pipe (EPIPE) ends the process by SIGPIPE, as POSIX programs end,
// the terminal restored and the listing removed.
void writeConsoleBlock(ConsoleBlock& block);
// The system's error of the first console block that could not be written
// whole; 0 when every one was (always on Windows, which does not tell).
int standardOutputError();

// SIGINT sets the break flag. SIGTERM, SIGHUP, SIGQUIT and SIGABRT restore
// the terminal, remove the file named by setRemoveOnSignal, write the kept
// console block and end the process by that signal. SIGTSTP restores the
// terminal before the process stops; SIGCONT takes key mode up again when
// the run is in the terminal's foreground. SIGPIPE is ignored. The handlers
// count on running on the thread that writes the console: a thread started
// for other work blocks these signals.
void installSignalHandlers();
bool breakRequested();
// Ends the process the way a Ctrl-C ends a program, the kept console block
// written: by SIGINT itself on POSIX, so that a calling shell stops too; with
// STATUS_CONTROL_C_EXIT on Windows.
[[noreturn]] void endByBreak();
// Ends the process at once with `exitCode`, when nothing else can be done
// safely (memory has run out): the terminal restored, the file named by
// setRemoveOnSignal removed, the kept console block written, `line` on
// standard error. Allocates nothing.
[[noreturn]] void endAtOnce(std::string_view line, int exitCode);
// A host path removed if a terminating signal arrives (empty: none).
void setRemoveOnSignal(const std::string& hostPath);

}  // namespace vorna::os
