// What the Windows build does as Windows programs do: console lines end in
// CR LF, so the console and the log hold the same bytes; a drive letter
// without a mapping is the real drive of that letter; the log is refused by
// its real read-only bit.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "support/checker_run_win32.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

TEST(WindowsHost, ConsoleLinesEndInCrLfLikeTheLog) {
  TempTree tree;
  tree.makeDir("DAXL");
  CheckerRun run = runCheckerKeepingCrLf(tree, {.args = {"/?"}});
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.log);
  EXPECT_TRUE(run.log->starts_with(std::string(kBanner) + "\r\n\r\nThis utility")) << *run.log;
  EXPECT_TRUE(run.log->ends_with("\r\nsetup.\r\n")) << *run.log;
  EXPECT_EQ(run.console, *run.log);
}

// The good set-up on a mapped D:, and its USERLOG: directory written with
// its real Windows path: C: is not mapped, so C:\... is the real drive.
TEST(WindowsHost, AnUnmappedLetterIsTheRealDrive) {
  auto runWithUserlog = [](const TempTree& tree, const std::string& userlog) {
    writeGoodSetup(tree);
    std::vector<std::string> lines = goodControlLines();
    for (std::string& line : lines) {
      for (std::size_t at; (at = line.find("C:\\")) != std::string::npos;) line[at] = 'D';
      if (line.starts_with("USERLOG:"))
        line = "USERLOG: " + (userlog.empty() ? std::string("D:\\DAXL") : tree.path(userlog));
    }
    tree.writeFile("DAXL/VORNA.CTL", dosText(lines));
    return runChecker(tree, {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_D", tree.root()}}});
  };
  TempTree mappedTree, realTree, missingTree;
  CheckerRun mapped = runWithUserlog(mappedTree, "");
  ASSERT_EQ(mapped.exitCode, 0) << mapped.console;
  ASSERT_TRUE(mapped.console.ends_with("Done\n")) << mapped.console;
  CheckerRun real = runWithUserlog(realTree, "DAXL");
  EXPECT_EQ(real.exitCode, 0);
  EXPECT_EQ(real.console, mapped.console);
  CheckerRun missing = runWithUserlog(missingTree, "NOWHERE");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(missing.console.ends_with(
      consoleText({"USERLOG: " + missingTree.path("NOWHERE"),
                   "ERROR: USERLOG.BBS is not found in this directory."})))
      << missing.console;
}

// The log is created or emptied only when it is a plain file that may be
// written: a read-only file and a directory of that name stay as they were,
// and the run goes on with the console alone.
TEST(WindowsHost, ALogThatMayNotBeWrittenIsLeftAsItWas) {
  const std::vector<std::string> expected = noControlFileLines();
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    TempTree tree;
    tree.makeDir("DAXL");
    if (variant == 2) {
      tree.writeFile("DAXL/vornachk.log/inside.txt", "kept");
    } else {
      tree.writeFile("DAXL/vornachk.log", "kept\r\n");
      if (variant == 0) tree.setMode("DAXL/vornachk.log", 0444);
      if (variant == 1) tree.setDosAttrib("DAXL/vornachk.log", "0x21");
    }
    DWORD before = ::GetFileAttributesA(tree.path("DAXL/vornachk.log").c_str());
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console, consoleText(expected));
    EXPECT_EQ(::GetFileAttributesA(tree.path("DAXL/vornachk.log").c_str()), before);
    if (variant == 2) {
      EXPECT_FALSE(run.log);
      EXPECT_EQ(tree.readFile("DAXL/vornachk.log/inside.txt"), "kept");
    } else {
      EXPECT_EQ(run.log, "kept\r\n");
      tree.setMode("DAXL/vornachk.log", 0644);  // so the tree can go
    }
  }
  // A hidden log may be written: only read-only stops it.
  TempTree tree;
  tree.makeDir("DAXL");
  tree.writeFile("DAXL/vornachk.log", "old\r\n");
  tree.makeHidden("DAXL/vornachk.log");
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.log, logText(expected));
}

}  // namespace
}  // namespace vorna::test
