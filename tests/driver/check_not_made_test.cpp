// Runs whose check could not be made on the host, end to end: each ends with
// kExitCheckNotMade and one line on standard error, never as a pass, and
// leaves no listing behind. The permission cases run as an ordinary user,
// as root reads everything.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/run_driver.h"
#include "support/host_setup.h"
#include "platform/os/posix/system_calls.h"
#include "support/checker_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

constexpr int kOrdinaryUser = 65534;

// A set-up whose search lists the drive, which holds one X file of host
// "gate", readable by an ordinary user, who may write in DAXL. The build's
// program may lie where that user cannot go: the run takes a copy in BIN.
void writeOrdinaryUsersSetup(const TempTree& tree) {
  writeHostSetup(tree, "HOST: gate", false);
  tree.writeFile("FAR/A0001.X", "U news gate\r\n");
  tree.makeDir("BIN");
  std::filesystem::copy_file(VORNACHK_BINARY, tree.path("BIN/vornachk"));
  tree.setMode("BIN/vornachk", 0755);
  for (const char* dir : {"", "BIN", "FAR", "UUCP", "UUCP/SPOOL", "UUCP/OUT", "VORNA", "VORNA/ENCL"})
    tree.setMode(dir, 0755);
  tree.setMode("DAXL", 0777);
}

CheckerRun runAsOrdinaryUser(const TempTree& tree) {
  return runChecker(tree, {.userId = kOrdinaryUser, .binary = tree.path("BIN/vornachk")});
}

// A root that may be entered but not read (mode 311): DOS's "dir" always
// reads a root, so no listing is made, and "No *.X files were found." is
// no pass.
TEST(CheckNotMade, ARootThatMayBeEnteredButNotRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the checker as another user";
  TempTree tree;
  writeOrdinaryUsersSetup(tree);
  tree.setMode("", 0311);
  CheckerRun run = runAsOrdinaryUser(tree);
  tree.setMode("", 0755);
  EXPECT_EQ(run.exitCode, kExitCheckNotMade) << run.console;
  EXPECT_NE(run.console.find("Searching for *.X files...\nNo *.X files were found.\nDone\n"),
            std::string::npos)
      << run.console;
  EXPECT_EQ(run.errors, "vornachk: cannot make the drive listing vornachk.$$$: cannot read the "
                        "root of drive C: (host path " + tree.root() +
                        "): it may be entered but not read\n");
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// A umask that leaves the owner neither read nor write permission: the run
// gives its listing both back, reads it back by its name and passes.
TEST(CheckNotMade, AUmaskWithoutTheOwnersReadBitStillReadsTheListingBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the checker as another user";
  TempTree tree;
  writeOrdinaryUsersSetup(tree);
  CheckerRun usual = runAsOrdinaryUser(tree);
  ASSERT_EQ(usual.exitCode, 0) << usual.errors;
  ::unlink(tree.path("DAXL/vornachk.log").c_str());
  mode_t old = ::umask(0477);
  CheckerRun run = runAsOrdinaryUser(tree);
  ::umask(old);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console, usual.console);
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// "ulimit -f" leaves SIGXFSZ at its default action, which would kill the
// run with a partial listing on disk: the run takes the signal over, so the
// write fails with "File too large" as a full disk's does.
TEST(CheckNotMade, AFileSizeLimitWithItsSignalAtTheDefault) {
  TempTree tree;
  writeHostSetup(tree, "HOST: gate", false);
  for (int i = 0; i < 300; ++i) tree.writeFile("FAR/F" + std::to_string(i) + ".X", "U news gate\r\n");
  CheckerRun run =
      runChecker(tree, {.fileSizeLimit = 4096, .fileSizeSignalAtDefault = true});
  EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  EXPECT_EQ(run.errors, "vornachk: cannot write the drive listing vornachk.$$$: File too large\n");
  EXPECT_NE(run.console.find("No *.X files were found.\nDone\n"), std::string::npos)
      << run.console;
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// The run's lock on its directory that the host fails to give (an I/O
// error on its open, not a host without locks) is told, and the run, which
// went on without it, has no verdict.
TEST(CheckNotMade, ALockTheSystemFailedToGive) {
  TempTree tree;
  writeGoodSetup(tree);
  EXPECT_EXIT(
      {
        if (::chdir(tree.path("DAXL").c_str()) != 0) std::_Exit(1);
        int quiet = ::open("/dev/null", O_WRONLY);  // the report is not the point here
        if (quiet < 0 || ::dup2(quiet, 1) != 1) std::_Exit(1);
        ::setenv("VORNACHK_DRIVE_C", tree.root().c_str(), 1);
        os::systemCalls().open = [](const char* path, int flags, mode_t mode) {
          if (flags & O_DIRECTORY) {
            errno = EIO;
            return -1;
          }
          return ::open(path, flags, mode);
        };
        vorna::runChecker("");
      },
      ::testing::ExitedWithCode(kExitCheckNotMade),
      "vornachk: cannot lock the directory of this run against a second check \\(host path "
      "[^)]*\\): Input/output error\n");
  EXPECT_TRUE(tree.exists("DAXL/vornachk.log"));
}

// The port's own answers that cannot be written end as GNU tools end there.
TEST(CheckNotMade, AnAnswerToHelpOrVersionThatCannotBeWritten) {
  TempTree tree;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    CheckerRun run =
        runChecker(tree, {.cwd = "", .args = {option}, .standardOutput = "/dev/full"});
    EXPECT_EQ(run.exitCode, kExitCheckNotMade);
    EXPECT_EQ(run.errors, "vornachk: standard output cannot be written: No space left on device\n");
  }
}

}  // namespace
}  // namespace vorna::test
