// Standard input and output and the terminal's modes on POSIX.
#include "platform/os/terminal.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/os/posix/system_calls.h"
#include "platform/os/posix/terminal_signals.h"

namespace vorna::os {

using posix::giveTerminalBack;
using posix::HandledSignalsHeld;
using posix::writeAll;

namespace {

// The terminal's modes as the run found them, and those of key mode.
struct termios savedTerminal;
struct termios keyTerminal;
// Set while the run holds the terminal (from enterKeyMode to leaveKeyMode).
volatile sig_atomic_t terminalTaken = 0;
// Set while the terminal is in key mode: not while the run is stopped by
// Ctrl-Z, nor after it was continued in the background.
volatile sig_atomic_t keyModeOn = 0;

// A run in the background of a job-control shell leaves the terminal alone:
// its modes and its keys belong to the job in the foreground, and touching
// them would stop the run (SIGTTOU, SIGTTIN). A terminal that is no
// controlling terminal has no foreground and is the run's own.
// Async-signal-safe.
bool terminalBelongsToAnotherJob() {
  pid_t foreground = ::tcgetpgrp(0);
  return foreground != -1 && foreground != ::getpgrp();
}

// The modes put back even from the background (after kill -STOP and "bg"):
// with SIGTTOU blocked the kernel lets it happen instead of stopping the run.
// Async-signal-safe.
void restoreSavedTerminal() {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  ::tcsetattr(0, TCSANOW, &savedTerminal);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

namespace posix {

void giveTerminalBack() {
  if (!keyModeOn) return;
  restoreSavedTerminal();
  keyModeOn = 0;
}

void resumeKeyMode() {
  if (!terminalTaken || keyModeOn || terminalBelongsToAnotherJob()) return;
  ::tcsetattr(0, TCSANOW, &keyTerminal);
  keyModeOn = 1;
}

void writeAll(int fd, std::string_view bytes, int patienceMs) {
  while (!bytes.empty()) {
    std::size_t piece = bytes.size();
    if (patienceMs >= 0) {
      struct pollfd output = {fd, POLLOUT, 0};
      int ready = systemCalls().poll(&output, 1, patienceMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || !(output.revents & POLLOUT)) return;
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    ssize_t n = systemCalls().write(fd, bytes.data(), piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(std::size_t(n));
  }
}

}  // namespace posix

bool standardOutputIsTerminal() { return ::isatty(1) == 1; }
bool standardInputIsTerminal() { return ::isatty(0) == 1; }
bool standardErrorIsTerminal() { return ::isatty(2) == 1; }

int writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = systemCalls().write(1, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(std::size_t(n));
  }
  return 0;
}

void writeStandardError(std::string_view line) {
  std::string text(line);
  text += '\n';
  writeAll(2, text);
}

void writeStandardErrorBytes(std::string_view bytes) { writeAll(2, bytes); }

void clearConsole() { writeStandardOutput("\x1b[H\x1b[2J"); }

std::string_view consoleLineEnd() { return "\n"; }

std::string localeCharacterSet() {
  // A locale object of its own, so the program's C locale stays in force.
  locale_t user = ::newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (user == locale_t(0)) return {};
  const char* codeset = ::nl_langinfo_l(CODESET, user);
  std::string name = codeset ? codeset : "";
  ::freelocale(user);
  return name;
}

void enterKeyMode() {
  if (terminalTaken || terminalBelongsToAnotherJob() || ::tcgetattr(0, &savedTerminal) != 0)
    return;
  keyTerminal = savedTerminal;
  keyTerminal.c_lflag &= ~tcflag_t(ICANON | ECHO);
  keyTerminal.c_lflag |= ISIG;
  keyTerminal.c_cc[VMIN] = 0;
  keyTerminal.c_cc[VTIME] = 0;
  HandledSignalsHeld held;
  terminalTaken = 1;
  ::tcsetattr(0, TCSANOW, &keyTerminal);
  keyModeOn = 1;
}

void leaveKeyMode() {
  if (!terminalTaken) return;
  HandledSignalsHeld held;
  giveTerminalBack();
  terminalTaken = 0;
}

void discardTypedKeys() {
  if (::isatty(0) == 1 && !terminalBelongsToAnotherJob()) ::tcflush(0, TCIFLUSH);
}

std::size_t readWaitingKeys(char* buffer, std::size_t size) {
  if (::isatty(0) == 1 && terminalBelongsToAnotherJob()) return 0;
  struct pollfd waiting = {0, POLLIN, 0};
  int ready;
  do ready = systemCalls().poll(&waiting, 1, 0);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0 || !(waiting.revents & POLLIN)) return 0;
  ssize_t n = systemCalls().read(0, buffer, size);
  return n > 0 ? std::size_t(n) : 0;
}

}  // namespace vorna::os
