// The signals that break or end a run on POSIX, and what the process sees
// to before it ends by one: the terminal, the listing, the console's lines.
#include "platform/os/signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/os/posix/system_calls.h"
#include "platform/os/posix/terminal_signals.h"

namespace vorna::os {

using posix::giveTerminalBack;
using posix::HandledSignalsHeld;
using posix::resumeKeyMode;
using posix::writeAll;

namespace {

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

}  // namespace

namespace posix {

HandledSignalsHeld::HandledSignalsHeld() {
  sigset_t held = handledSignals();
  ::sigprocmask(SIG_BLOCK, &held, &old_);
}

HandledSignalsHeld::~HandledSignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace posix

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
// How often a write of the console that fails is tried before its bytes are
// dropped.
constexpr int kConsoleWriteAttempts = 3;

// Writes what is left of the kept block before the process ends, each piece
// only once standard output can take it, so that no write blocks.
// Async-signal-safe.
void writeRestOfKeptBlock() {
  ConsoleBlock* block = keptBlock.load();
  if (!block) return;
  std::size_t at = blockWritten.load();
  std::size_t end = block->filled.load(std::memory_order_acquire);
  if (at < end) writeAll(1, std::string_view(block->data + at, end - at), kReaderPatienceMs);
}

// Set by the handler: a lock-free atomic is safe there, as a sig_atomic_t is.
std::atomic<bool> breakFlag = false;
static_assert(std::atomic<bool>::is_always_lock_free);
char removeOnSignal[PATH_MAX] = {0};

// What every end of the process sees to, once the terminal is back: the
// listing that the search has not deleted yet removed, and the console's
// waiting lines written. Async-signal-safe.
void leaveNothingBehind() {
  if (removeOnSignal[0]) ::unlink(removeOnSignal);
  writeRestOfKeptBlock();
}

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

// Everything here is async-signal-safe: put the terminal back, remove the
// listing that the search has not deleted yet, write the console's waiting
// lines, then die of the same signal.
[[noreturn]] void endBySignal(int signal) {
  giveTerminalBack();
  leaveNothingBehind();
  dieOf(signal);
}

}  // namespace

void keepConsoleBlock(ConsoleBlock* block) { keptBlock.store(block); }

void writeConsoleBlock(ConsoleBlock& block) {
  writingBlock.store(true);
  std::size_t end = block.filled.load(std::memory_order_relaxed);
  std::size_t at = 0;
  int failedInARow = 0;
  while (at < end && deferredSignal.load() == 0) {
    ssize_t n = systemCalls().write(1, block.data + at, end - at);
    if (n > 0) {
      at += std::size_t(n);
      blockWritten.store(at);
      failedInARow = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A closed pipe takes nothing more. Any other failure (an I/O error, a
    // full disk, a non-blocking output that is full) may pass: the write is
    // tried again a few times, a full output once it can take bytes, before
    // the rest of the block is dropped.
    if (n < 0 && errno == EPIPE) {
      writingBlock.store(false);
      endBySignal(SIGPIPE);  // nobody reads on: end as POSIX programs end
    }
    if (++failedInARow >= kConsoleWriteAttempts) {
      // The rest is dropped, and the run tells at its end.
      int error = n < 0 ? errno : EIO;
      int none = 0;
      outputError.compare_exchange_strong(none, error);
      break;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd output = {1, POLLOUT, 0};
      systemCalls().poll(&output, 1, kReaderPatienceMs);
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

void onBreak(int) { breakFlag.store(true, std::memory_order_relaxed); }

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

// A signal that the parent set aside (SIGHUP under nohup, SIGINT and SIGQUIT
// in a background job, SIGTSTP for a run that must not be stopped) is the
// caller's choice, and stays as it was.
void takeOver(int signal, void (*handler)(int), int flags) {
  struct sigaction now;
  if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL)
    handle(signal, handler, flags);
}

}  // namespace

void installSignalHandlers() {
  takeOver(SIGINT, onBreak, 0);
  // No SA_RESTART: a write to a full pipe gives way to a terminating signal.
  for (int signal : kTerminatingSignals) takeOver(signal, onTerminate, 0);
  takeOver(SIGTSTP, onStop, SA_RESTART);
  takeOver(SIGCONT, onContinue, SA_RESTART);
  handle(SIGPIPE, SIG_IGN, 0);
  takeOver(SIGXFSZ, SIG_IGN, 0);
}

bool breakRequested() { return breakFlag.load(std::memory_order_relaxed); }

const std::atomic<bool>& breakRequestedFlag() { return breakFlag; }

int standardOutputError() { return outputError.load(); }

void endAtOnce(std::string_view line, int exitCode) {
  // The lister's threads may run out of memory at the same moment: one of
  // them ends the process, and says so once; the others wait for that end.
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set())
    for (;;) ::pause();
  giveTerminalBack();
  leaveNothingBehind();
  writeAll(2, line);
  writeAll(2, "\n");
  ::_exit(exitCode);
}

void endByBreak() {
  leaveNothingBehind();
  dieOf(SIGINT);
}

namespace {

sigset_t maskBeforeEndingSignalsHeld;

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t held = handledSignals();
  ::sigprocmask(SIG_BLOCK, &held, &maskBeforeEndingSignalsHeld);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &maskBeforeEndingSignalsHeld, nullptr);
}

void setRemoveOnSignal(const std::string& hostPath) {
  // Holding the handlers off keeps them from seeing half a name.
  HandledSignalsHeld held;
  std::size_t n = hostPath.size() < sizeof removeOnSignal - 1 ? hostPath.size() : 0;
  std::memcpy(removeOnSignal, hostPath.data(), n);
  removeOnSignal[n] = '\0';
}

}  // namespace vorna::os
