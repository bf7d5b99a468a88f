// Start-up: help text, the presence checks of the control files, the log.
#include <gtest/gtest.h>

#include "support/checker_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

// Each test builds a temporary tree, runs the checker in its DAXL directory and compares the exit
// code, the console and the log with fixed text. One list of expected lines serves both outputs:
// consoleText and logText turn it into the form each of them holds. The exit code tells the
// outcomes apart: 0 for help, 1 for no usable control file, 2 for a conflicting one.
const std::vector<std::string> kHelpLines = {
    std::string(kBanner),
    "",
    "This utility will check for common problems in setting up VORNA on your",
    "system.  It will not write to or change any control files on your system.",
    "",
    "",
    "YOU MUST RUN THIS ON THE DAXL MACHINE WHILE THE BBS IS DOWN! IT WILL NOT",
    "WORK THROUGH A NETWORK OR MULTI-TASKER BECAUSE DRIVE PATH AND FILE ACCESS",
    "WILL NOT BE THE SAME!",
    "",
    "",
    "You should have all of your VORNA setup and control files in the \\DAXL",
    "directory.  Then run this program in the \\DAXL directory to check your",
    "setup.",
};

TEST(Startup, QuestionMarkAnywhereShowsHelp) {
  // The first element spells out its type because the loop cannot deduce one from bare braces. The
  // last case puts the question mark inside a word of the second argument.
  for (std::vector<std::string> args : {std::vector<std::string>{"?"},
                                        {"/?"}, {"-x", "fo?o"}}) {
    TempTree tree;
    tree.makeDir("DAXL");
    CheckerRun run = runChecker(tree, {.args = args});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.console, consoleText(kHelpLines));
    // The log is optional, so its presence must be asserted before it is dereferenced.
    ASSERT_TRUE(run.log);
    EXPECT_EQ(*run.log, logText(kHelpLines));
  }
}

TEST(Startup, ATailWithoutQuestionMarkIsIgnored) {
  TempTree tree;
  tree.makeDir("DAXL");
  // With the arguments ignored, the run goes on to the control file check and stops there, as DAXL
  // is empty.
  CheckerRun run = runChecker(tree, {.args = {"/h", "help me", "-v"}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.console, consoleText(noControlFileLines()));
}

TEST(Startup, MissingControlFile) {
  const std::vector<std::string> expected = noControlFileLines();
  // No file, a directory of that name, a hidden or system file, a FIFO and a
  // dangling link all count as no VORNA.CTL; vorna.cfg is then not looked at.
  for (int variant = 0; variant < 6; ++variant) {
    TempTree tree;
    // Present in every variant, so an entry wrongly taken for VORNA.CTL would show up as the
    // conflict error with exit code 2. Variant 0 adds nothing else.
    tree.writeFile("DAXL/VORNA.CFG", "x");
    if (variant == 1) tree.makeDir("DAXL/VORNA.CTL");
    if (variant == 2) { tree.writeFile("DAXL/VORNA.CTL", "HOST: x\r\n"); tree.makeHidden("DAXL/VORNA.CTL"); }
    if (variant == 3) { tree.writeFile("DAXL/vorna.ctl", "HOST: x\r\n"); tree.makeSystem("DAXL/vorna.ctl"); }
#ifdef _WIN32
    if (variant >= 4) continue;  // Windows has no FIFOs, and Wine makes no symbolic links
#endif
    if (variant == 4) tree.makeFifo("DAXL/vorna.ctl");
    if (variant == 5) tree.symlink("nowhere", "DAXL/vorna.ctl");
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, 1) << variant;
    EXPECT_EQ(run.console, consoleText(expected)) << variant;
    EXPECT_EQ(run.log, logText(expected)) << variant;
  }
}

TEST(Startup, ConflictingControlFiles) {
  struct Case {
    std::vector<std::string> files;
    std::string message;
  };
  // The names on disk vary in case while the messages stay in capitals. With both files there,
  // only VORNA.CFG is reported.
  const Case cases[] = {
      {{"vorna.cfg"}, "ERROR: Both VORNA.CTL and VORNA.CFG file are found. Erase VORNA.CFG"},
      {{"GORLIX.CFG"}, "ERROR: Both VORNA.CTL and GORLIX.CFG file are found. Erase GORLIX.CFG"},
      {{"Vorna.Cfg", "gorlix.cfg"},
       "ERROR: Both VORNA.CTL and VORNA.CFG file are found. Erase VORNA.CFG"},
  };
  for (const Case& c : cases) {
    TempTree tree;
    // An empty file is enough, since the conflict ends the run before the "Checking" line.
    tree.writeFile("DAXL/vorna.ctl", "");
    for (const std::string& f : c.files) tree.writeFile("DAXL/" + f, "old");
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.console, consoleText({kBanner, "", c.message}));
    EXPECT_EQ(run.log, logText({kBanner, "", c.message}));
  }
}

}  // namespace
}  // namespace vorna::test
