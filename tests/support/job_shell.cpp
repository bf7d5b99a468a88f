/*
 * Plays an interactive shell for one vornachk job, so that tests can suspend and resume it on a
 * pseudo-terminal. The constructor forks the shell, which forks the job; from then on the test
 * steers by one-byte commands and the shell answers with one-byte reports, each over its own pipe.
 * The job's standard output comes to the test directly through a third pipe, so a test can let it
 * fill and hold the job in a write. finish drains that pipe before it looks for the final report,
 * since a job blocked on a full pipe would not end.
 */
#include "support/job_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "support/checker_run.h"
#include "support/pty_run.h"

namespace vorna::test {
namespace {

constexpr int kPatienceMs = 10000;

long millisecondsNow() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Monotonic, so a change of the system's clock cannot move a deadline. 2 s and 500000000 ns give
  // 2500.
  return long(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// True when `fd` is readable within `milliseconds`.
bool readableWithin(int fd, int milliseconds) {
  struct pollfd ready = {fd, POLLIN, 0};
  int n;
  do n = ::poll(&ready, 1, milliseconds);
  while (n < 0 && errno == EINTR);
  // A closed far end counts as readable too; the read that follows then returns 0.
  return n > 0;
}

void report(int fd, const void* bytes, std::size_t size) {
  // _exit, not exit: this is a fork of the test and must not run its exit handlers or flush its
  // buffers.
  if (::write(fd, bytes, size) != ssize_t(size)) ::_exit(97);
}

// The job: a process group of its own, the terminal's foreground, standard
// output the pipe. Both the shell and the job set group and foreground, so
// that neither order of their steps leaves a gap.
[[noreturn]] void startJob(int output, const std::string& cwd, std::vector<std::string>& args,
                           std::vector<std::string>& env) {
  ::setpgid(0, 0);
  ::tcsetpgrp(0, ::getpid());
  ::signal(SIGTTOU, SIG_DFL);
  ::dup2(output, 1);
  ::close(output);
  execChecker(cwd, args, env);
}

// What the shell does for a command: "fg" gives the job the terminal first.
void obey(char what, pid_t job) {
  // The terminal goes over before SIGCONT, else the job could wake in the background and be
  // stopped again by SIGTTIN when it reads a key. The negative number signals the whole process
  // group.
  if (what == 'f') ::tcsetpgrp(0, job);
  ::kill(-job, SIGCONT);
}

[[noreturn]] void runShell(int slave, int output, int commands, int reports,
                           const std::string& cwd, std::vector<std::string>& args,
                           std::vector<std::string>& env) {
  // A new session has no terminal; TIOCSCTTY makes the slave its controlling one, without which
  // tcsetpgrp would fail and the suspend key would signal nobody.
  if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(97);
  for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
  ::close(slave);
  // A shell takes the terminal back from the background, so SIGTTOU must
  // not stop it.
  ::signal(SIGTTOU, SIG_IGN);
  pid_t job = ::fork();
  if (job < 0) ::_exit(97);
  if (job == 0) {
    ::close(commands);
    ::close(reports);
    // The job inherits SIGTTOU ignored, which lets its own tcsetpgrp succeed from the background;
    // startJob restores the default only after that call.
    startJob(output, cwd, args, env);
  }
  ::close(output);
  ::setpgid(job, job);
  ::tcsetpgrp(0, job);
  for (;;) {
    // The 10 ms limit lets the loop alternate between commands and the job's state, so a stop is
    // noticed even when no command comes.
    if (readableWithin(commands, 10)) {
      char what = 0;
      if (::read(commands, &what, 1) != 1) {  // the test has gone
        ::kill(-job, SIGKILL);
        ::_exit(0);
      }
      obey(what, job);
    }
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped job too; 0 means no change since the last look.
    if (::waitpid(job, &status, WNOHANG | WUNTRACED) != job) continue;
    ::tcsetpgrp(0, ::getpgrp());
    if (WIFSTOPPED(status)) {
      report(reports, "s", 1);
      continue;
    }
    report(reports, "x", 1);
    report(reports, &status, sizeof status);
    ::_exit(0);
  }
}

}  // namespace

JobShell::JobShell(const TempTree& tree, const std::string& cwd) {
  struct winsize size = {25, 80, 0, 0};
  int output[2], commands[2], reports[2];
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0 || ::pipe(output) != 0 ||
      ::pipe(commands) != 0 || ::pipe(reports) != 0)
    throw std::runtime_error("openpty or pipe");
  ::tcgetattr(slave_, &before_);
  std::vector<std::string> env = inheritedEnvironment(true);
  env.push_back("VORNACHK_DRIVE_C=" + tree.root());
  env.push_back("LC_ALL=C");
  std::vector<std::string> args = {VORNACHK_BINARY};
  std::string directory = tree.path(cwd);
  shell_ = ::fork();
  if (shell_ < 0) throw std::runtime_error("fork");
  if (shell_ == 0) {
    ::close(master_);
    ::close(output[0]);
    ::close(commands[1]);
    ::close(reports[0]);
    runShell(slave_, output[1], commands[0], reports[1], directory, args, env);
  }
  ::close(output[1]);
  ::close(commands[0]);
  ::close(reports[1]);
  output_pipe_ = output[0];
  commands_ = commands[1];
  reports_ = reports[0];
  ::fcntl(output_pipe_, F_SETFL, ::fcntl(output_pipe_, F_GETFL) | O_NONBLOCK);
}

JobShell::~JobShell() {
  // Closing commands_ makes the shell's read return 0, at which it kills a remaining job and
  // exits; the wait below relies on that.
  for (int fd : {commands_, output_pipe_, reports_, master_, slave_})
    if (fd >= 0) ::close(fd);
  if (shell_ > 0) {
    int status;
    while (::waitpid(shell_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string JobShell::modesChanged() const {
  struct termios now {};
  ::tcgetattr(slave_, &now);
  return describeChanges(before_, now);
}

bool JobShell::waitForKeyMode() const {
  for (long deadline = millisecondsNow() + kPatienceMs; millisecondsNow() < deadline;) {
    struct termios now {};
    // Both flags must be clear: with either still set the program has not finished switching, and
    // a key typed now could be echoed or held for a line end.
    if (::tcgetattr(slave_, &now) == 0 && !(now.c_lflag & (ICANON | ECHO))) return true;
    ::usleep(1000);
  }
  return false;
}

void JobShell::typeSuspendKey() {
  // Taken from the saved attributes. Written to the master it counts as typed, and the terminal
  // itself turns it into SIGTSTP for the foreground group while ISIG is set.
  char key = char(before_.c_cc[VSUSP]);
  if (::write(master_, &key, 1) != 1) throw std::runtime_error("write to the terminal");
}

bool JobShell::readReport(char& what) {
  if (!readableWithin(reports_, kPatienceMs) || ::read(reports_, &what, 1) != 1) return false;
  // Only 'x' is followed by the raw wait status, which finish decodes.
  if (what == 'x' && ::read(reports_, &status_, sizeof status_) != ssize_t(sizeof status_))
    return false;
  return true;
}

bool JobShell::waitUntilStopped() {
  char what = 0;
  // False as well when the job ended instead of stopping; the report is used up either way.
  return readReport(what) && what == 's';
}

void JobShell::command(char what) {
  if (::write(commands_, &what, 1) != 1) throw std::runtime_error("write to the shell");
}

void JobShell::continueInForeground() { command('f'); }
void JobShell::continueInBackground() { command('b'); }

// Meant for a stopped job, which writes nothing meanwhile.
void JobShell::takeOutput() {
  // The read end is non-blocking, so the loop ends at an empty pipe instead of waiting for a job
  // that cannot write.
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(output_pipe_, buffer, sizeof buffer)) > 0) output_.append(buffer, std::size_t(n));
}

// One read, so that the job soon waits on the pipe again: a loop could keep
// up with it to its end.
bool JobShell::waitForMoreOutput() {
  if (!readableWithin(output_pipe_, kPatienceMs)) return false;
  char buffer[4096];
  ssize_t n = ::read(output_pipe_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, std::size_t(n));
  return true;
}

int JobShell::finish() {
  for (long deadline = millisecondsNow() + 6 * kPatienceMs; millisecondsNow() < deadline;) {
    if (!readableWithin(output_pipe_, 100)) continue;
    char buffer[65536];
    ssize_t n = ::read(output_pipe_, buffer, sizeof buffer);
    // End of file comes once the job has gone, because the shell closed its own copy of the write
    // end. A failed read, such as EAGAIN, is simply tried again until the 60 s are over.
    if (n == 0) break;
    if (n > 0) output_.append(buffer, std::size_t(n));
  }
  char what = 0;
  // Passes over 's' reports that no waitUntilStopped has taken.
  while (readReport(what) && what != 'x') {
  }
  if (what != 'x') return -1;
  // An exit with 2 gives 2; an end by SIGKILL (9) gives 137.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

}  // namespace vorna::test
