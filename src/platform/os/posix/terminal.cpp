// Standard input and output, the terminal's modes and the signals on POSIX.
#include "platform/os/terminal.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/os/posix/system_calls.h"

namespace vorna::os {
namespace {

// The terminal's modes as the run found them, and those of key mode.
struct termios savedTerminal;
struct termios keyTerminal;
// Set while the run holds the terminal (from enterKeyMode to leaveKeyMode).
volatile sig_atomic_t terminalTaken = 0;
// Set while the terminal is in key mode: not while the run is stopped by
// Ctrl-Z, nor after it was continued in the background.
volatile sig_atomic_t keyModeOn = 0;

// The signals that end the process after the terminal, the listing and the
// console are seen to.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

// Those, and the ones that stop and continue it: every signal whose handler
// touches the terminal.
sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kTerminatingSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

// Keeps those handlers out while the run itself changes the terminal.
class HandledSignalsHeld {
 public:
  HandledSignalsHeld() {
    sigset_t held = handledSignals();
    ::sigprocmask(SIG_BLOCK, &held, &old_);
  }
  ~HandledSignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  HandledSignalsHeld(const HandledSignalsHeld&) = delete;
  HandledSignalsHeld& operator=(const HandledSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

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

// Async-signal-safe.
void giveTerminalBack() {
  if (!keyModeOn) return;
  restoreSavedTerminal();
  keyModeOn = 0;
}

// Key mode again after a stop, once the run is back in the foreground.
// Async-signal-safe.
void resumeKeyMode() {
  if (!terminalTaken || keyModeOn || terminalBelongsToAnotherJob()) return;
  ::tcsetattr(0, TCSANOW, &keyTerminal);
  keyModeOn = 1;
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
  do ready = ::poll(&waiting, 1, 0);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0 || !(waiting.revents & POLLIN)) return 0;
  ssize_t n = systemCalls().read(0, buffer, size);
  return n > 0 ? std::size_t(n) : 0;
}

// ---- The console block ---------------------------------------------------

namespace {

static_assert(std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<ConsoleBlock*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the signal handlers read these");

std::atomic<ConsoleBlock*> keptBlock{nullptr};
// While writeConsoleBlock writes, a terminating signal is only noted, and
// ends the process once the write is over: the handler cannot know how much
// of a write in progress has gone out.
std::atomic<bool> writingBlock{false};
std::atomic<int> deferredSignal{0};
std::atomic<std::size_t> blockWritten{0};  // bytes of the block already out
std::atomic<int> outputError{0};            // the first failed write's error

// How long the end of the process waits for a reader of standard output that
// takes nothing: one that has stopped reading holds the end up this long at
// most, not for ever.
constexpr int kReaderPatienceMs = 1000;

// Writes what is left of the kept block before the process ends, a pipe's
// atomic size at a time and each piece only once standard output can take
// it, so that no write blocks. Async-signal-safe.
void writeRestOfKeptBlock() {
  ConsoleBlock* block = keptBlock.load();
  if (!block) return;
  std::size_t at = blockWritten.load();
  std::size_t end = block->filled.load(std::memory_order_acquire);
  while (at < end) {
    struct pollfd output = {1, POLLOUT, 0};
    int ready = ::poll(&output, 1, kReaderPatienceMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(output.revents & POLLOUT)) return;
    ssize_t n = systemCalls().write(1, block->data + at, std::min<std::size_t>(end - at, PIPE_BUF));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += std::size_t(n);
  }
}

volatile sig_atomic_t breakFlag = 0;
char removeOnSignal[PATH_MAX] = {0};

[[noreturn]] void dieOf(int signal) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only if the signal could not end the process
}

// Everything here is async-signal-safe: put the terminal back, remove a
// half-written listing, write the console's waiting lines, then die of the
// same signal.
[[noreturn]] void endBySignal(int signal) {
  giveTerminalBack();
  if (removeOnSignal[0]) ::unlink(removeOnSignal);
  writeRestOfKeptBlock();
  dieOf(signal);
}

}  // namespace

void keepConsoleBlock(ConsoleBlock* block) { keptBlock.store(block); }

void writeConsoleBlock(ConsoleBlock& block) {
  writingBlock.store(true);
  std::size_t end = block.filled.load(std::memory_order_relaxed);
  std::size_t at = 0;
  while (at < end && deferredSignal.load() == 0) {
    ssize_t n = systemCalls().write(1, block.data + at, end - at);
    if (n > 0) {
      at += std::size_t(n);
      blockWritten.store(at);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EPIPE) {
      writingBlock.store(false);
      endBySignal(SIGPIPE);  // nobody reads on: end as POSIX programs end
    } else {
      // Standard output cannot take it (a full disk, an I/O error): the rest
      // is dropped, and the run tells at its end.
      int error = n < 0 ? errno : EIO;
      int none = 0;
      outputError.compare_exchange_strong(none, error);
      break;
    }
  }
  if (deferredSignal.load() == 0) {
    block.filled.store(0, std::memory_order_relaxed);
    blockWritten.store(0);
  }
  writingBlock.store(false);
  if (int signal = deferredSignal.load()) endBySignal(signal);
}

// ---- Signals -------------------------------------------------------------

namespace {

void onBreak(int) { breakFlag = 1; }

void onTerminate(int signal) {
  if (writingBlock.load()) {
    deferredSignal.store(signal);
    return;
  }
  endBySignal(signal);
}

// Stops the process as SIGTSTP's default action does; returns once it is
// continued, or at once in an orphaned process group, where the kernel does
// not stop it.
void stopAsByDefault() {
  struct sigaction byDefault, mine;
  std::memset(&byDefault, 0, sizeof byDefault);
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(SIGTSTP, &byDefault, &mine);
  sigset_t unblock, old;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &unblock, &old);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  ::sigaction(SIGTSTP, &mine, nullptr);
}

// Ctrl-Z: the terminal goes back to the shell as it was before the process
// stops, and key mode comes back when it goes on in the foreground.
void onStop(int) {
  int savedErrno = errno;
  giveTerminalBack();
  stopAsByDefault();
  resumeKeyMode();
  errno = savedErrno;
}

// A run continued by "fg" after "bg" takes key mode up again here.
void onContinue(int) {
  int savedErrno = errno;
  resumeKeyMode();
  errno = savedErrno;
}

void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  action.sa_mask = handledSignals();
  ::sigaction(signal, &action, nullptr);
}

bool ignoredFromTheStart(int signal) {
  struct sigaction now;
  return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

void installSignalHandlers() {
  handle(SIGINT, onBreak, 0);
  // No SA_RESTART: a write to a full pipe gives way to a terminating signal.
  for (int signal : kTerminatingSignals) handle(signal, onTerminate, 0);
  // A parent that ignores SIGTSTP wants a run that cannot be stopped.
  if (!ignoredFromTheStart(SIGTSTP)) handle(SIGTSTP, onStop, SA_RESTART);
  handle(SIGCONT, onContinue, SA_RESTART);
  handle(SIGPIPE, SIG_IGN, 0);
}

bool breakRequested() { return breakFlag != 0; }

int standardOutputError() { return outputError.load(); }

void endAtOnce(std::string_view line, int exitCode) {
  giveTerminalBack();
  if (removeOnSignal[0]) ::unlink(removeOnSignal);
  writeRestOfKeptBlock();
  writeAll(2, line);
  writeAll(2, "\n");
  ::_exit(exitCode);
}

void endByBreak() {
  writeRestOfKeptBlock();
  dieOf(SIGINT);
}

void setRemoveOnSignal(const std::string& hostPath) {
  // Holding the handlers off keeps them from seeing half a name.
  HandledSignalsHeld held;
  std::size_t n = hostPath.size() < sizeof removeOnSignal - 1 ? hostPath.size() : 0;
  std::memcpy(removeOnSignal, hostPath.data(), n);
  removeOnSignal[n] = '\0';
}

}  // namespace vorna::os
