/*
 * Forks the checker onto the slave side of a new pseudo-terminal and plays its user on the master
 * side. The parent types the early keys before the fork, then loops: drain the output, interrupt
 * once the awaited text is on the screen, see whether the child has ended, wait briefly. The
 * slave's attributes are read before the fork and again after the end, and their differences are
 * returned with the exit status, the screen and the log.
 */
#include "support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "support/checker_run.h"

namespace vorna::test {
namespace {

constexpr int kRunSeconds = 60;

// Whole seconds of the monotonic clock, which setting the system time does not move, so a deadline
// built on it holds.
long secondsNow() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return long(ts.tv_sec);
}

// A write may take only part of the bytes, so the rest goes round again; a call broken off by a
// signal is repeated.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to the terminal");
    bytes.remove_prefix(std::size_t(n));
  }
}

// One read of what the terminal received; false when nothing was waiting.
bool readSome(int master, std::string& screen) {
  char buffer[4096];
  ssize_t n = ::read(master, buffer, sizeof buffer);
  // The master is non-blocking by the time this is called, so an empty queue gives -1 at once
  // instead of holding up the caller's loop.
  if (n <= 0) return false;
  screen.append(buffer, std::size_t(n));
  return true;
}

// Types the INTR key, then a plain key behind it. Once the plain key waits in
// the input queue the line discipline has handled INTR, so SIGINT is pending.
void typeBreakKey(int master, int slave, const struct termios& modes) {
  char keys[2] = {char(modes.c_cc[VINTR]), 'x'};
  writeAll(master, std::string_view(keys, 2));
  long deadline = secondsNow() + 10;
  int waiting = 0;
  // Looks about once a millisecond and gives up after some ten seconds without an error.
  while ((::ioctl(slave, TIOCINQ, &waiting) != 0 || waiting == 0) && secondsNow() < deadline)
    ::usleep(1000);
}

void interrupt(pid_t pid, int master, int slave, const TerminalRunOptions& options,
               const struct termios& modes) {
  switch (options.interruption) {
    case Interruption::none: break;
    case Interruption::breakKey: typeBreakKey(master, slave, modes); break;
    case Interruption::terminate: ::kill(pid, SIGTERM); break;
    case Interruption::hangup: ::kill(pid, SIGHUP); break;
  }
}

[[noreturn]] void startChild(int master, int slave, const std::string& cwd,
                             std::vector<std::string>& args, std::vector<std::string>& env) {
  // A session of its own with the terminal as its controlling terminal, so
  // the INTR key reaches it as a real terminal's would.
  ::close(master);
  // TIOCSCTTY is granted only to a session leader that has no controlling terminal yet, so setsid
  // must come first.
  if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(125);
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::dup2(slave, 2);
  // If the slave is itself descriptor 0, 1 or 2, closing it would take away a standard stream.
  if (slave > 2) ::close(slave);
  execChecker(cwd, args, env);
}

}  // namespace

std::string describeChanges(const struct termios& before, const struct termios& after) {
  std::string changes;
  // Equal values add nothing, so equal attributes leave the text empty. Flags going from 0x5 to
  // 0x4 in c_lflag add "c_lflag 0x5 -> 0x4; ".
  auto note = [&](const char* what, unsigned long was, unsigned long is) {
    if (was == is) return;
    char text[96];
    std::snprintf(text, sizeof text, "%s 0x%lx -> 0x%lx; ", what, was, is);
    changes += text;
  };
  note("c_iflag", before.c_iflag, after.c_iflag);
  note("c_oflag", before.c_oflag, after.c_oflag);
  note("c_cflag", before.c_cflag, after.c_cflag);
  note("c_lflag", before.c_lflag, after.c_lflag);
  note("ispeed", ::cfgetispeed(&before), ::cfgetispeed(&after));
  note("ospeed", ::cfgetospeed(&before), ::cfgetospeed(&after));
  for (int i = 0; i < NCCS; ++i) {
    char what[16];
    std::snprintf(what, sizeof what, "c_cc[%d]", i);
    note(what, before.c_cc[i], after.c_cc[i]);
  }
  return changes;
}

TerminalRun runOnTerminal(const TempTree& tree, const TerminalRunOptions& options) {
  int master = -1, slave = -1;
  struct winsize size = {25, 80, 0, 0};
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  struct termios before;
  ::tcgetattr(slave, &before);
  // Keys typed before the program starts wait in the terminal's input queue.
  writeAll(master, options.typedAhead);

  std::vector<std::string> env = inheritedEnvironment(true);
  if (options.mapDriveC) env.push_back("VORNACHK_DRIVE_C=" + tree.root());
  for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
  if (!options.locale.empty()) env.push_back("LC_ALL=" + options.locale);
  std::vector<std::string> args = {options.binary.empty() ? VORNACHK_BINARY : options.binary};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::string cwd = tree.path(options.cwd);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) startChild(master, slave, cwd, args, env);

  // The slave side stays open here, so its attributes can be read after the
  // program has ended.
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  TerminalRun run;
  // With no interruption asked for, it counts as done from the start and the screen is never
  // searched.
  bool interrupted = options.interruption == Interruption::none;
  int status = 0;
  long deadline = secondsNow() + kRunSeconds;
  for (;;) {
    while (readSome(master, run.screen)) {
      // The search covers the screen so far, not just the last read, so a text split over two
      // reads is still found. An empty interruptAt matches at the first output.
      if (!interrupted && run.screen.find(options.interruptAt) != std::string::npos) {
        interrupt(pid, master, slave, options, before);
        interrupted = true;
      }
    }
    // WNOHANG keeps the loop draining while the child runs: a blocking wait could last forever,
    // with the child stuck writing to a full terminal.
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    if (secondsNow() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    // Wakes on new output, or after 10 ms to look at the child and the deadline again.
    struct pollfd ready = {master, POLLIN, 0};
    ::poll(&ready, 1, 10);
  }
  // What the program wrote between the last drain and its end still waits in the terminal; without
  // this the screen could lack its tail.
  while (readSome(master, run.screen)) {
  }

  struct termios after;
  ::tcgetattr(slave, &after);
  run.modesChanged = describeChanges(before, after);
  ::close(master);
  ::close(slave);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.log = runLog(tree, options.cwd);
  return run;
}

}  // namespace vorna::test
