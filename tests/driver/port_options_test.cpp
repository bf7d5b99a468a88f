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

// A lone argument that looks like a Unix tool's option runs the DOS program
// as every other does, with one line pointing to the port's options and the
// DOS help; any other command line has nothing to say about itself.
TEST(PortOptions, AGuessedOptionRunsTheCheckAndPointsToTheRealOnes) {
  const std::string kGuessNote =
      "vornachk: the port's options are --help and --version, and vornachk '?' shows the DOS "
      "help; any other argument is ignored, so the check runs\n";
  const OptionCase cases[] = {
      {{"-h"}, true},       {{"-V"}, true},         {{"--usage"}, true},   {{"help"}, true},
      {{"-help"}, true},    {{"--HELP"}, true},     {{"Version"}, true},   {{"USAGE"}, true},
      {{"--version="}, true}, {{"-v"}, true},       {{"x"}, false},        {{"-"}, false},
      {{"helpme"}, false},  {{"-h", "x"}, false},   {{"help", "me"}, false}, {{"/h"}, false},
  };
  TempTree tree;
  writeGoodSetup(tree);
  CheckerRun plain = runChecker(tree);
  ASSERT_EQ(plain.exitCode, 0);
  ASSERT_EQ(plain.errors, "");
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    CheckerRun run = runChecker(tree, {.args = c.args});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.console, plain.console);
    EXPECT_EQ(run.log, plain.log);
    EXPECT_EQ(run.errors, c.answeredByPort ? kGuessNote : "");
  }
  // "?" anywhere is the DOS help, which the user asked for and gets.
  for (const char* help : {"-?", "--?", "/?", "?"}) {
    SCOPED_TRACE(help);
    CheckerRun run = runChecker(tree, {.args = {help}});
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.console.substr(0, kBanner.size()), kBanner);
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
