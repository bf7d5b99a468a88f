// vornachk.exe on a Windows console: the report shows DOS text with the
// glyphs of a DOS screen, whatever the console's code page, while the log
// and a pipe get the bytes as they are.
#include <gtest/gtest.h>

#include <string>

#include "support/checker_run_win32.h"
#include "support/console_win32.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

// A failing line that holds a code-page-437 letter, ESC, BEL, DEL and a lone
// LF, which the line reader keeps inside the line.
constexpr std::string_view kHostileLine = "MAIL LOG: x\x84\x1b]0;x\x07\x7f\nrest";
// What a DOS screen shows for it.
constexpr std::string_view kShown = "MAIL LOG: x\u00E4\u2190]0;x\u2022\u2302\u25D9rest";

TEST(WindowsConsole, TheReportShowsDosGlyphsAndTheLogKeepsTheBytes) {
  BorrowedConsole console;
  if (!console.available()) GTEST_SKIP() << "no Windows console here: " << console.failure();
  TempTree tree;
  tree.writeFile("DAXL/VORNA.CTL", std::string(kHostileLine) + "\r\n");
  CheckerProcess run(tree, {}, console.input(), console.output());
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.wait(), 2);
  // Standard error shares the console: the finding on a mapped drive ends
  // with the pointer to the trace, wrapped at the console's 80 columns.
  const std::string expected[] = {std::string(kBanner),         "",
                                  std::string(kChecking),       std::string(kShown),
                                  std::string(kNotSwitch),      std::string(kTracePointer.substr(0, 80))};
  for (int row = 0; row < 6; ++row)
    EXPECT_EQ(screenRow(console.output(), row), expected[row]) << "row " << row;
  EXPECT_EQ(tree.readFile("DAXL/vornachk.log"),
            logText({kBanner, "", kChecking, kHostileLine, kNotSwitch}));
}

TEST(WindowsConsole, APipeGetsTheRawBytes) {
  TempTree tree;
  tree.writeFile("DAXL/VORNA.CTL", std::string(kHostileLine) + "\r\n");
  CheckerRun run = runCheckerKeepingCrLf(tree);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.console, logText({kBanner, "", kChecking, kHostileLine, kNotSwitch}));
}

// The port's own answers are no report: their lines end in LF alone, as on
// every other system, while the report's end in CR LF.
TEST(WindowsConsole, ThePortsAnswersEndTheirLinesInLfAlone) {
  TempTree tree;
  tree.makeDir("DAXL");
  CheckerRun version = runCheckerKeepingCrLf(tree, {.args = {"--version"}});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.console, "vornachk " VORNACHK_PACKAGE_VERSION " (VornaCHK 0.3c)\n");
  CheckerRun help = runCheckerKeepingCrLf(tree, {.args = {"--help"}});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.console.find('\r'), std::string::npos);
  EXPECT_EQ(help.console.back(), '\n');
}

}  // namespace
}  // namespace vorna::test
