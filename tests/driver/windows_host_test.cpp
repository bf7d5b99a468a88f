// What the Windows build does as Windows programs do: console lines end in
// CR LF, so the console and the log hold the same bytes, and a drive letter
// without a mapping is the real drive of that letter.
#include <gtest/gtest.h>

#ifdef _WIN32

#include <string>
#include <vector>

#include "support/checker_run_win32.h"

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
  auto runWithUserlog = [](const std::string& userlog) {
    TempTree tree;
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
  CheckerRun mapped = runWithUserlog("");
  ASSERT_EQ(mapped.exitCode, 0) << mapped.console;
  ASSERT_TRUE(mapped.console.ends_with("Done\n")) << mapped.console;
  CheckerRun real = runWithUserlog("DAXL");
  EXPECT_EQ(real.exitCode, 0);
  EXPECT_EQ(real.console, mapped.console);
  CheckerRun missing = runWithUserlog("NOWHERE");
  EXPECT_NE(missing.console, mapped.console);
}

}  // namespace
}  // namespace vorna::test

#endif  // _WIN32
