// Standard input and output, the terminal's modes and the signals on POSIX.
#include "platform/os/terminal.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/os/posix/system_calls.h"

namespace vorna::os {
namespace {

struct termios savedTerminal;
volatile sig_atomic_t terminalSaved = 0;

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = systemCalls().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(std::size_t(n));
  }
}

// A run in the background of a job-control shell leaves the terminal alone:
// its modes and its keys belong to the job in the foreground, and touching
// them would stop the run (SIGTTOU, SIGTTIN).
bool terminalBelongsToAnotherJob() {
  pid_t foreground = ::tcgetpgrp(0);
  return foreground != -1 && foreground != ::getpgrp();
}

// The modes put back even from the background (after Ctrl-Z and "bg"): with
// SIGTTOU blocked the kernel lets it happen instead of stopping the run.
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

bool standardOutputIsTerminal() { return ::isatty(1) == 1; }
bool standardInputIsTerminal() { return ::isatty(0) == 1; }

void writeStandardOutput(std::string_view bytes) { writeAll(1, bytes); }

void writeStandardError(std::string_view line) {
  std::string text(line);
  text += '\n';
  writeAll(2, text);
}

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
  if (terminalSaved || terminalBelongsToAnotherJob() || ::tcgetattr(0, &savedTerminal) != 0)
    return;
  struct termios keys = savedTerminal;
  keys.c_lflag &= ~tcflag_t(ICANON | ECHO);
  keys.c_lflag |= ISIG;
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  terminalSaved = 1;
  ::tcsetattr(0, TCSANOW, &keys);
}

void leaveKeyMode() {
  if (!terminalSaved) return;
  restoreSavedTerminal();
  terminalSaved = 0;
}

void discardTypedKeys() {
  if (::isatty(0) == 1 && !terminalBelongsToAnotherJob()) ::tcflush(0, TCIFLUSH);
}

std::size_t readWaitingKeys(char* buffer, std::size_t size) {
  if (::isatty(0) == 1 && terminalBelongsToAnotherJob()) return 0;
  struct pollfd waiting = {0, POLLIN, 0};
  int ready;
  do ready = ::poll(&waiting, 1, 0);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0 || !(waiting.revents & POLLIN)) return 0;
  ssize_t n = systemCalls().read(0, buffer, size);
  return n > 0 ? std::size_t(n) : 0;
}

// ---- Signals -------------------------------------------------------------

namespace {

volatile sig_atomic_t breakFlag = 0;
char removeOnSignal[PATH_MAX] = {0};

void onBreak(int) { breakFlag = 1; }

// Everything here is async-signal-safe: put the terminal back, remove a
// half-written listing, then die of the same signal.
void onTerminate(int signal) {
  if (terminalSaved) restoreSavedTerminal();
  if (removeOnSignal[0]) ::unlink(removeOnSignal);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
  handle(SIGINT, onBreak);
  handle(SIGTERM, onTerminate);
  handle(SIGHUP, onTerminate);
  handle(SIGQUIT, onTerminate);
  handle(SIGPIPE, SIG_IGN);
}

bool breakRequested() { return breakFlag != 0; }

void endAtOnce(std::string_view line, int exitCode) {
  if (terminalSaved) restoreSavedTerminal();
  if (removeOnSignal[0]) ::unlink(removeOnSignal);
  writeAll(2, line);
  writeAll(2, "\n");
  ::_exit(exitCode);
}

void endByBreak() {
  ::signal(SIGINT, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGINT);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(SIGINT);
  ::_exit(128 + SIGINT);  // only if SIGINT could not end the process
}

void setRemoveOnSignal(const std::string& hostPath) {
  // Blocking the terminating signals keeps the handler from seeing half a name.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGHUP);
  sigaddset(&block, SIGQUIT);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  std::size_t n = hostPath.size() < sizeof removeOnSignal - 1 ? hostPath.size() : 0;
  std::memcpy(removeOnSignal, hostPath.data(), n);
  removeOnSignal[n] = '\0';
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace vorna::os
