// One run at a time in a directory: a run started while another checks the
// same directory stops before it touches the screen, the log or the
// listing, with one line on standard error and exit code 3, and the run
// that holds the directory ends as it would alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/host_setup.h"
#include "platform/os/directory_lock.h"
#include "platform/os/posix/system_calls.h"
#include "support/checker_run.h"
#include "support/long_report.h"
#include "support/messages.h"
#include "support/ordinary_user.h"

namespace vorna::test {
namespace {

constexpr std::string_view kAnotherCheck =
    "vornachk: another check is running in this directory\n";

// A run started and left running, its standard output and error on pipes
// that are read only by finish().
class StartedRun {
 public:
  StartedRun(const TempTree& tree, int outputPipeSize = 0) {
    int output[2], errors[2];
    if (::pipe(output) != 0 || ::pipe(errors) != 0) throw std::runtime_error("pipe");
#ifdef F_SETPIPE_SZ
    if (outputPipeSize) ::fcntl(output[1], F_SETPIPE_SZ, outputPipeSize);
#else
    (void)outputPipeSize;
#endif
    std::vector<std::string> env = inheritedEnvironment(false);
    env.push_back("VORNACHK_DRIVE_C=" + tree.root());
    std::vector<std::string> args = {VORNACHK_BINARY};
    std::string cwd = tree.path("DAXL");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      int none = ::open("/dev/null", O_RDONLY);
      ::dup2(none, 0);
      ::dup2(output[1], 1);
      ::dup2(errors[1], 2);
      for (int fd : {none, output[0], output[1], errors[0], errors[1]}) ::close(fd);
      execChecker(cwd, args, env);
    }
    ::close(output[1]);
    ::close(errors[1]);
    output_ = output[0];
    errors_ = errors[0];
  }
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  CheckerRun finish(const TempTree& tree) {
    CheckerRun run;
    run.console = readAll(output_);
    run.errors = readAll(errors_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.log = runLog(tree, "DAXL");
    return run;
  }

 private:
  static std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return bytes;
  }

  pid_t pid_ = -1;
  int output_ = -1;
  int errors_ = -1;
};

// A set-up whose right verdict needs the drive listing: the only X file
// lies outside the UUCPIN: directory and names another host (exit code 2).
void writeListedSetup(const TempTree& tree) {
  writeHostSetup(tree, "HOST: gate", false);
  tree.writeFile("UUCP/OLD/A.X", "U n elsewhere\r\n");
}

// The listed set-up with a long report before the search: a NEWS.LST of
// boards that the host lacks, one report line each.
void writeLongListedSetup(const TempTree& tree) {
  writeListedSetup(tree);
  writeUnknownBoards(tree, 20000);
}

std::size_t logSize(const TempTree& tree) {
  auto log = runLog(tree, "DAXL");
  return log ? log->size() : 0;
}

// The first run holds the directory while it waits for its reader; every
// run started meanwhile stops at once, and the first one's report, log and
// exit code are those of a run alone.
TEST(RunLock, RunsStartedWhileOneChecksTheDirectoryStop) {
  TempTree tree;
  writeLongListedSetup(tree);
  CheckerRun alone = runChecker(tree);
  ASSERT_EQ(alone.exitCode, 2);
  ASSERT_TRUE(alone.log);

  ::unlink(tree.path("DAXL/vornachk.log").c_str());  // only the first run's counts
  StartedRun first(tree, 4096);
  for (int waited = 0; waited < 10000 && logSize(tree) < 8192; ++waited) ::usleep(1000);
  ASSERT_GE(logSize(tree), 8192u) << "the first run never got going";
  std::vector<std::unique_ptr<StartedRun>> others;
  for (int n = 0; n < 20; ++n) others.push_back(std::make_unique<StartedRun>(tree));
  for (auto& other : others) {
    CheckerRun stopped = other->finish(tree);
    EXPECT_EQ(stopped.exitCode, kExitCheckNotMade);
    EXPECT_EQ(stopped.console, "");
    EXPECT_EQ(stopped.errors, kAnotherCheck);
  }
  CheckerRun held = first.finish(tree);
  EXPECT_EQ(held.exitCode, alone.exitCode);
  EXPECT_EQ(held.console, alone.console);
  EXPECT_EQ(held.errors, alone.errors);
  EXPECT_EQ(held.log, alone.log);
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// Twenty runs started at once: each either ran alone or stopped before
// anything, none misjudged, and the log is one whole run's report.
TEST(RunLock, RunsStartedAtOnceNeverMeet) {
  TempTree tree;
  writeListedSetup(tree);
  CheckerRun alone = runChecker(tree);
  ASSERT_EQ(alone.exitCode, 2);
  ASSERT_TRUE(alone.log);
  int stoppedRuns = 0;
  for (int round = 0; round < 10; ++round) {
    std::vector<std::unique_ptr<StartedRun>> runs;
    for (int n = 0; n < 20; ++n) runs.push_back(std::make_unique<StartedRun>(tree));
    for (auto& started : runs) {
      CheckerRun run = started->finish(tree);
      EXPECT_EQ(run.exitCode, run.console.empty() ? kExitCheckNotMade : alone.exitCode);
      if (run.console.empty()) {
        ++stoppedRuns;
        EXPECT_EQ(run.errors, kAnotherCheck);
      } else {
        EXPECT_EQ(run.console, alone.console);
        EXPECT_EQ(run.errors, alone.errors);
      }
    }
    EXPECT_EQ(runLog(tree, "DAXL"), alone.log) << "round " << round;
    EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$")) << "round " << round;
  }
  RecordProperty("stopped", stoppedRuns);
}

// The lock itself: a second open of the directory cannot have it while the
// first holds it, and a host without locks gives none without stopping.
TEST(RunLock, TheDirectoryLockAndASystemWithoutLocks) {
  TempTree tree;
  tree.makeDir("DAXL");
  const std::string directory = tree.path("DAXL");
  EXPECT_EXIT(
      {
        bool first = os::lockDirectory(directory) == os::DirectoryLock::held;
        bool second = os::lockDirectory(directory) == os::DirectoryLock::heldByAnother;
        std::_Exit(first && second ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  for (int error : {ENOLCK, EOPNOTSUPP, EINVAL, ENOSYS}) {
    static int failWith;
    failWith = error;
    os::systemCalls().flock = [](int, int) {
      errno = failWith;
      return -1;
    };
    EXPECT_EQ(os::lockDirectory(directory), os::DirectoryLock::unavailable) << error;
    os::restoreSystemCalls();
  }
  // A directory that is no directory (or is gone) is no lock either.
  EXPECT_EQ(os::lockDirectory(tree.path("gone")), os::DirectoryLock::unavailable);
}

// The lock is on the directory the run writes in, wherever the run was
// started: a run started elsewhere with VORNACHK_CWD naming the board's
// directory stops while another check (here another user's) holds that
// directory, and leaves no log there.
TEST(RunLock, ARunStartedElsewhereStopsAtTheDirectoryItWritesIn) {
  ORDINARY_USER_OR_SKIP(user);
  TempTree tree;
  writeListedSetup(tree);
  tree.makeDir("ELSEWHERE");
  openToEveryone(tree);
  int held = ::open(tree.path("DAXL").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  CheckerRun run = runChecker(
      tree, {.cwd = "ELSEWHERE", .env = {{"VORNACHK_CWD", "C:\\DAXL"}}, .userId = user});
  ::close(held);
  EXPECT_EQ(run.errors, kAnotherCheck);
  EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  EXPECT_EQ(run.console, "");
  EXPECT_FALSE(tree.exists("DAXL/vornachk.log"));
  EXPECT_FALSE(tree.exists("ELSEWHERE/vornachk.log"));
}

}  // namespace
}  // namespace vorna::test
