// The port's own options: exactly one argument --help or --version is
// answered on standard output, with no screen, no log and no probe; every
// other command line is the DOS program's.
#include <gtest/gtest.h>

#include "support/checker_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

struct OptionCase {
  std::vector<std::string> args;
  bool answeredByPort;
};

TEST(PortOptions, OnlyALoneHelpOrVersionIsThePorts) {
  const OptionCase cases[] = {
      {{"--help"}, true},        {{"--version"}, true},   {{"--help", "x"}, false},
      {{"x", "--version"}, false}, {{"-h"}, false},       {{"--HELP"}, false},
      {{"-V"}, false},           {{"--version="}, false}, {{"--help?"}, false},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    TempTree tree;
    tree.makeDir("DAXL");
    tree.writeFile("A.FILE", "x");
    // A mapping that names no directory stops every run that looks at the
    // drives; the port's answers look at nothing.
    CheckerRun run = runChecker(tree, {.args = c.args});
    CheckerRun unprobed = runChecker(
        tree, {.args = c.args, .mapDriveC = false, .env = {{"VORNACHK_DRIVE_C", tree.path("A.FILE")}}});
    if (c.answeredByPort) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.errors, "");
      EXPECT_FALSE(run.log);
      EXPECT_EQ(unprobed.exitCode, 0);
      EXPECT_EQ(unprobed.console, run.console);
    } else if (c.args[0].find('?') != std::string::npos) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.console.substr(0, kBanner.size()), kBanner);
      EXPECT_TRUE(run.log);
    } else {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.console, consoleText(noControlFileLines()));
      EXPECT_EQ(run.log, logText(noControlFileLines()));
      EXPECT_EQ(unprobed.exitCode, kExitCheckNotMade);
    }
  }
}

TEST(PortOptions, VersionIsOneLine) {
  TempTree tree;
  tree.makeDir("DAXL");
  CheckerRun run = runChecker(tree, {.args = {"--version"}});
  EXPECT_EQ(run.console, "vornachk " VORNACHK_PACKAGE_VERSION " (VornaCHK 0.3c)\n");
}

// The usage names what a newcomer needs: the variables, the files, the exit
// codes, and the way to the DOS help text.
TEST(PortOptions, HelpTellsTheVariablesFilesAndExitCodes) {
  TempTree tree;
  tree.makeDir("DAXL");
  CheckerRun run = runChecker(tree, {.args = {"--help"}});
  EXPECT_EQ(run.console.rfind("Usage: vornachk", 0), 0u) << run.console;
  for (const char* part : {"VORNACHK_DRIVE_<L>", "VORNACHK_CWD", "VORNACHK_PARTITION_<L>",
                           "VORNACHK_TRACE=1", "VORNA.CTL", "CONFIG.CTL", "NEWS.LST",
                           "ALIASIN.LST", "vornachk.log",
                           "vornachk.$$$", "Exit codes:", "vornachk '?'", "DAXL directory"})
    EXPECT_NE(run.console.find(part), std::string::npos) << part;
  EXPECT_EQ(run.console.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.console.back(), '\n');
}

}  // namespace
}  // namespace vorna::test
