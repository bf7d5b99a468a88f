// Keys: how the waiting bytes are cut into keys, and how the keyboard is
// polled (standard input of this test process, pointed at pipes and files).
#include "platform/terminal/keyboard.h"
#include "platform/terminal/key_cut.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/checker_run.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace vorna {
namespace {

using namespace std::string_literals;

struct CutCase {
  std::string waiting;
  bool moreMayFollow;
  std::size_t length;
  bool escape;
};

TEST(Keyboard, CutsOneKey) {
  const CutCase cases[] = {
      {"", false, 0, false},
      {"", true, 0, false},
      {"a", true, 1, false},
      {"ab", false, 1, false},
      {"\r", true, 1, false},
      {"\0"s, true, 1, false},
      {"\x9b" "A", true, 1, false},
      // A lone ESC is the Esc key, unless the rest of a sequence may come.
      {"\x1b", false, 1, true},
      {"\x1b", true, 0, false},
      // ESC followed by anything but "[" or "O": Esc, then a key of its own.
      {"\x1bq", true, 1, true},
      {"\x1b\x1b", true, 1, true},
      {"\x1b\x1b[A", true, 1, true},
      // Cursor and function keys: one key, never Esc.
      {"\x1b[A", true, 3, false},
      {"\x1b[Ax", true, 3, false},
      {"\x1b[A\x1b", false, 3, false},
      {"\x1bOP", true, 3, false},
      {"\x1bOPx", false, 3, false},
      {"\x1b[15~", true, 5, false},
      {"\x1b[15~\x1b[A", true, 5, false},
      {"\x1b[1;5A", true, 6, false},
      {"\x1b[200~", true, 6, false},
      {"\x1b[[A", true, 4, false},  // the Linux console's F1
      {"\x1b[[Ex", false, 4, false},
      // Incomplete sequences wait for more, or end where the input ends.
      {"\x1b[", true, 0, false},
      {"\x1b[", false, 2, false},
      {"\x1b[15", true, 0, false},
      {"\x1b[15", false, 4, false},
      {"\x1bO", true, 0, false},
      {"\x1bO", false, 2, false},
      {"\x1b[[", true, 0, false},
      {"\x1b[[", false, 3, false},
      // A byte that cannot be part of a sequence ends it before itself.
      {"\x1b[1\x1b", true, 3, false},
      {"\x1b[\r", false, 2, false},
  };
  for (const CutCase& c : cases) {
    KeyCut cut = cutOneKey(c.waiting, c.moreMayFollow);
    EXPECT_EQ(cut.length, c.length) << testing::PrintToString(c.waiting) << c.moreMayFollow;
    EXPECT_EQ(cut.escape, c.escape) << testing::PrintToString(c.waiting) << c.moreMayFollow;
  }
}

// Polling is tested here on the POSIX build only: these tests point
// descriptor 0 at pipes with POSIX calls. Keys reach the Windows build through
// a pipe in the end-to-end abort tests; no console can be typed into under Wine.
#ifndef _WIN32

// Points this process's standard input somewhere for the life of the object.
class StandardInput {
 public:
  explicit StandardInput(int fd) : saved_(::dup(0)) {
    ::dup2(fd, 0);
    ::close(fd);
    // A poll that found nothing looks again only after a short while; give
    // every test a fresh start.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  ~StandardInput() {
    ::dup2(saved_, 0);
    ::close(saved_);
  }

 private:
  int saved_;
};

// A pipe on standard input holding `bytes`; its writing end stays open when
// `keepOpen`, so more input may still come.
class KeyPipe {
 public:
  KeyPipe(std::string_view bytes, bool keepOpen) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    writer_ = fds[1];
    if (::write(writer_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
      throw std::runtime_error("write");
    if (!keepOpen) {
      ::close(writer_);
      writer_ = -1;
    }
    input_.emplace(fds[0]);
  }
  ~KeyPipe() {
    input_.reset();
    if (writer_ >= 0) ::close(writer_);
  }
  int unread() const {
    int n = -1;
    ::ioctl(0, FIONREAD, &n);
    return n;
  }

 private:
  int writer_ = -1;
  std::optional<StandardInput> input_;
};

std::string pollAll(Keyboard& keyboard) {
  std::string seen;
  for (KeyPoll key = keyboard.poll(); key != KeyPoll::none; key = keyboard.poll())
    seen += key == KeyPoll::escape ? 'E' : 'o';
  return seen;
}

TEST(Keyboard, TakesOneKeyPerPollFromWhatWasReadAtOnce) {
  KeyPipe keys("\x1b[Ax\x1bOP\x1b[15~\x1b", false);
  Keyboard keyboard(standardInput());
  EXPECT_EQ(keyboard.poll(), KeyPoll::other);
  EXPECT_EQ(keys.unread(), 0);  // the rest waits in the program's own buffer
  EXPECT_EQ(pollAll(keyboard), "oooE");
  EXPECT_EQ(keyboard.poll(), KeyPoll::none);
}

TEST(Keyboard, EscapeAndTheKeysAfterIt) {
  {
    KeyPipe keys("\x1bq\x1b\x1b[B", false);
    Keyboard keyboard(standardInput());
    EXPECT_EQ(pollAll(keyboard), "EoEo");
  }
  {
    // Nothing more is readable yet: the lone ESC is Esc, and an unfinished
    // sequence is one key that is thrown away.
    KeyPipe keys("q\x1b[", true);
    Keyboard keyboard(standardInput());
    EXPECT_EQ(pollAll(keyboard), "oo");
  }
  {
    KeyPipe keys("\x1b", true);
    Keyboard keyboard(standardInput());
    EXPECT_EQ(pollAll(keyboard), "E");
  }
}

TEST(Keyboard, MoreKeysThanOneRead) {
  std::string many(300, 'x');
  many += "\x1b[A";
  many.append(300, 'y');
  many += "\x1b";
  KeyPipe keys(many, false);
  Keyboard keyboard(standardInput());
  EXPECT_EQ(pollAll(keyboard), std::string(601, 'o') + "E");
}

TEST(Keyboard, NothingWaiting) {
  {
    KeyPipe keys("", true);
    Keyboard keyboard(standardInput());
    EXPECT_EQ(keyboard.poll(), KeyPoll::none);
  }
  {
    KeyPipe keys("", false);
    Keyboard keyboard(standardInput());
    EXPECT_EQ(keyboard.poll(), KeyPoll::none);
  }
  {
    StandardInput input(::open("/dev/null", O_RDONLY));
    Keyboard keyboard(standardInput());
    EXPECT_EQ(keyboard.poll(), KeyPoll::none);
  }
}

// The read system calls this process has made so far, or -1 where the
// system does not count them.
long readCalls() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long value = 0;
  while (io >> name >> value)
    if (name == "syscr:") return value;
  return -1;
}

TEST(Keyboard, AnEmptyKeyboardIsNotReadAtEveryPoll) {
  // /dev/null is always readable and always ends at once: every look at it
  // is a read.
  StandardInput input(::open("/dev/null", O_RDONLY));
  Keyboard keyboard(standardInput());
  long before = readCalls();
  if (before < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  constexpr long kPolls = 200000;
  for (long i = 0; i < kPolls; ++i) ASSERT_EQ(keyboard.poll(), KeyPoll::none);
  long reads = readCalls() - before;
  EXPECT_LT(reads, kPolls / 20);
}

// Runs vornachk as a background job of a terminal session: a "shell" that
// owns a new pseudo-terminal starts it in a process group of its own, with
// `typed` waiting at the terminal. The exit code is the program's, 99 when
// the program was stopped, 98 when the terminal's modes were changed.
int runInTheBackground(const test::TempTree& tree, std::string_view typed) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  std::string slaveName = ::ptsname(master);
  int ready[2], go[2];
  if (::pipe(ready) != 0 || ::pipe(go) != 0) return -1;
  std::string cwd = tree.path("DAXL");
  std::string drive = "VORNACHK_DRIVE_C=" + tree.root();
  pid_t shell = ::fork();
  if (shell == 0) {
    ::close(master);
    int slave = -1;
    if (::setsid() < 0 || (slave = ::open(slaveName.c_str(), O_RDWR)) < 0 ||
        ::ioctl(slave, TIOCSCTTY, 0) != 0)
      ::_exit(97);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
    struct termios before {}, after {};
    ::tcgetattr(0, &before);
    char byte = 0;
    if (::write(ready[1], "r", 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(97);
    pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      std::vector<std::string> args = {VORNACHK_BINARY}, env = {drive};
      test::execCheckerHere(args, env);
    }
    ::setpgid(job, job);
    int status = 0;
    while (::waitpid(job, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (WIFSTOPPED(status)) {
      ::kill(job, SIGKILL);
      ::waitpid(job, &status, 0);
      ::_exit(99);
    }
    ::tcgetattr(0, &after);
    if (before.c_lflag != after.c_lflag || before.c_iflag != after.c_iflag ||
        std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) != 0)
      ::_exit(98);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 96);
  }
  char byte = 0;
  if (::read(ready[0], &byte, 1) != 1) return -1;
  // Typed at the terminal, where the foreground job (the shell) may read it.
  if (!typed.empty() && ::write(master, typed.data(), typed.size()) != ssize_t(typed.size()))
    return -1;
  if (::write(go[1], "g", 1) != 1) return -1;
  char screen[4096];
  while (::read(master, screen, sizeof screen) > 0) {
  }
  int status = 0;
  while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
  }
  for (int fd : {master, ready[0], ready[1], go[0], go[1]}) ::close(fd);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Keyboard, ABackgroundRunLeavesTheTerminalAlone) {
  // In the foreground this Esc would abort the scan (exit code 1); in the
  // background the run neither takes the terminal's keys (a whole line, so
  // that they are readable) nor changes its modes, and is not stopped for
  // trying.
  test::TempTree tree;
  test::writeGoodSetup(tree);
  EXPECT_EQ(runInTheBackground(tree, "\x1b\n"), 0);
  EXPECT_EQ(runInTheBackground(tree, ""), 0);
}

#endif  // _WIN32

}  // namespace
}  // namespace vorna
