// Faults of real machines that must change no verdict and lose nothing: hard
// links onto the files the run writes, and a directory on the way that may
// be entered but not read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "support/checker_run.h"
#include "support/messages.h"
#include "support/ordinary_user.h"

namespace vorna::test {
namespace {

// The written names are made anew, so a control file or a backup that shares
// their bytes keeps them.
TEST(RealMachine, HardLinksKeepTheirBytes) {
  for (const char* written : {"vornachk.log", "vornachk.$$$"}) {
    SCOPED_TRACE(written);
    TempTree tree;
    writeGoodSetup(tree);
    std::filesystem::remove(tree.path("UUCP/SPOOL/X0001.X"));  // so the drive is listed
    tree.writeFile("FAR/A0001.X", "U news gate\n");
    const std::string control = tree.readFile("DAXL/VORNA.CTL");
    tree.writeFile("DAXL/BACKUP.TXT", "kept");
    ASSERT_EQ(::link(tree.path("DAXL/BACKUP.TXT").c_str(),
                     tree.path(std::string("DAXL/") + written).c_str()),
              0);
    ASSERT_EQ(::link(tree.path("DAXL/VORNA.CTL").c_str(), tree.path("BACKUP.CTL").c_str()), 0);
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(tree.readFile("DAXL/BACKUP.TXT"), "kept");
    EXPECT_EQ(tree.readFile("DAXL/VORNA.CTL"), control);
    EXPECT_NE(run.console.find("    gate  (in C:\\FAR\\A0001.X)"), std::string::npos);
  }
  // VORNA.CTL itself linked as the log.
  TempTree tree;
  writeGoodSetup(tree);
  const std::string control = tree.readFile("DAXL/VORNA.CTL");
  ASSERT_EQ(::link(tree.path("DAXL/VORNA.CTL").c_str(), tree.path("DAXL/vornachk.log").c_str()),
            0);
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(tree.readFile("DAXL/VORNA.CTL"), control);
  ASSERT_TRUE(run.log);
  EXPECT_EQ(run.log->substr(0, run.log->find("\r\n")), kBanner);
}

// A directory between the drive's root and the current directory that may
// be entered but not read (mode 711) changes no verdict for an ordinary user.
TEST(RealMachine, ExecuteOnlyDirectoryOnTheWay) {
  ORDINARY_USER_OR_SKIP(user);
  TempTree tree;
  writeGoodSetup(tree);
  tree.makeDir("BBS");
  std::filesystem::rename(tree.path("DAXL"), tree.path("BBS/DAXL"));
  std::vector<std::string> lines = goodControlLines();
  for (std::string& line : lines)
    if (line.rfind("USERLOG:", 0) == 0) line = "USERLOG: C:\\BBS\\DAXL";
  tree.writeFile("BBS/DAXL/VORNA.CTL", dosText(lines));
  // Everyone may pass through the tree; BBS may be entered but not read.
  for (const char* dir : {"", "UUCP", "UUCP/SPOOL", "UUCP/OUT", "VORNA", "VORNA/ENCL"})
    tree.setMode(dir, 0755);
  tree.setMode("BBS/DAXL", 0777);
  tree.setMode("BBS", 0711);
  // The build's program may lie where that user cannot go (a checkout in a
  // home directory of mode 700): a copy in the tree is reachable.
  tree.makeDir("BIN");
  tree.setMode("BIN", 0755);
  std::filesystem::copy_file(VORNACHK_BINARY, tree.path("BIN/vornachk"));
  tree.setMode("BIN/vornachk", 0755);
  CheckerRun run =
      runChecker(tree, {.cwd = "BBS/DAXL", .userId = user, .binary = tree.path("BIN/vornachk")});
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_NE(run.console.find("Your host name \"gate\" was found."), std::string::npos)
      << run.console;
  tree.setMode("BBS", 0755);
}

// Whatever little memory a run is given once it has started, it either
// works or ends at once with one line on standard error and exit code 3,
// the listing removed: it never dies of an uncaught exception or a signal,
// nor reports a check it could not make.
TEST(RealMachine, LowMemoryEndsCleanly) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime needs more address space than the limits tried";
#endif
  if (startsUnderEmulator())
    GTEST_SKIP() << "under an emulator the address-space limit bounds the emulator too, "
                    "which needs more than the limits tried to start at all";
  TempTree tree;
  writeGoodSetup(tree);
  std::filesystem::remove(tree.path("UUCP/SPOOL/X0001.X"));  // so the drive is listed
  tree.writeFile("FAR/A0001.X", "U news gate\n");
  std::string good = runChecker(tree).console;
  ASSERT_NE(good.find("(in C:\\FAR\\A0001.X)"), std::string::npos);
  // Sixteenths of a megabyte: the span between too little to start and
  // enough to run may be narrower than a quarter of one.
  constexpr unsigned long kSixteenths = 16 * 48;
  auto limited = [&](unsigned long sixteenths, std::vector<std::string> args) {
    return runChecker(tree, {.args = std::move(args), .addressSpaceLimit = sixteenths << 16});
  };
  auto ranOutOfMemory = [](const CheckerRun& run) {
    return run.exitCode == kExitCheckNotMade && run.errors == "vornachk: out of memory\n";
  };
  // Below some limit the program cannot start at all, for a reason outside
  // it: execve runs out of memory (exit 127), or on some kernels after its
  // point of no return, and the kernel kills the child (SIGSEGV) before any
  // instruction of ours. The lowest limit at which `vornachk --version`
  // runs is where the program has started; only limits from there count.
  unsigned long lowest = 0;
  for (unsigned long sixteenths = 16; sixteenths <= kSixteenths && lowest == 0; ++sixteenths) {
    CheckerRun version = limited(sixteenths, {"--version"});
    if ((version.exitCode == 0 && version.console.starts_with("vornachk ")) ||
        ranOutOfMemory(version))
      lowest = sixteenths;
  }
  ASSERT_NE(lowest, 0u) << "vornachk --version started under none of the limits tried";
  int worked = 0, ended = 0;
  for (unsigned long sixteenths = lowest; sixteenths <= kSixteenths; ++sixteenths) {
    SCOPED_TRACE(sixteenths);
    CheckerRun run = limited(sixteenths, {});
    EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
    if (run.exitCode == 0) {
      ++worked;
      EXPECT_EQ(run.console, good);
      EXPECT_EQ(run.errors, "");
    } else {
      ++ended;
      EXPECT_TRUE(ranOutOfMemory(run)) << "exit code " << run.exitCode << ": " << run.errors;
    }
  }
  EXPECT_GT(worked, 0);
  EXPECT_GT(ended, 0) << "no limit tried was low enough to run out";
}

// A current directory deeper than PATH_MAX: its own files are still found.
TEST(RealMachine, CurrentDirectoryBeyondPathMax) {
  TempTree tree;
  const std::string level(200, 'd');
  int fd = ::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::size_t depth = 0;
  for (; depth * (level.size() + 1) <= PATH_MAX + 200; ++depth) {
    ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
    int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
  }
  int control = ::openat(fd, "VORNA.CTL", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(control, 0);
  const std::string text = "HOST: gate\r\n";
  ASSERT_EQ(::write(control, text.data(), text.size()), ssize_t(text.size()));
  ::close(control);
  CheckerRun run = runChecker(tree, {.beforeStart = [fd] {
    if (::fchdir(fd) != 0) ::_exit(125);
  }});
  ::close(fd);
  EXPECT_EQ(run.exitCode, 2);  // every key but HOST: is missing
  EXPECT_EQ(run.console.substr(0, run.console.find("Required")),
            consoleText({kBanner, "", "Checking VORNA.CTL..."}));
  // The deep directories go with the tree; the removal walks them itself.
  std::filesystem::remove_all(tree.path(level));
}

}  // namespace
}  // namespace vorna::test
