// VORNACHK_TRACE=1 on the real program: the drive table, then each path that
// a check looks up, with the host path and what was found there, compared
// whole for a good set-up, a drive mapped one level too deep and a control
// file that its DOS bits hide; and not a line of it without the variable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/checker_run.h"
#include "support/source_files.h"

namespace vorna::test {
namespace {

namespace fs = std::filesystem;

// The good example set-up, with the X files of its spool left out but one.
void writeSmallGoodExample(const TempTree& tree) {
  for (const auto& entry : fs::recursive_directory_iterator(goodExample())) {
    std::string relative = fs::relative(entry.path(), goodExample()).generic_string();
    if (entry.is_regular_file() && relative != "UUCP/SPOOL/GATE0002.X" &&
        relative != "UUCP/SPOOL/RELAY001.X")
      tree.writeFile(relative, readBytes(entry.path()));
  }
}

std::string lines(const std::vector<std::string>& each) {
  std::string text;
  for (const std::string& line : each) text += "vornachk: trace: " + line + "\n";
  return text;
}

const RunOptions kTraced = {.env = {{"VORNACHK_TRACE", "1"}}};

TEST(Trace, AGoodSetUpLookedUpPathByPath) {
  TempTree tree;
  writeSmallGoodExample(tree);
  const std::string c = tree.root(), daxl = c + "/DAXL";
  CheckerRun run = runChecker(tree, kTraced);
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(run.errors,
            lines({
                "drive C: is " + c,
                "every other drive is /",
                "current directory C:\\DAXL (" + daxl + ")",
                "C:\\DAXL\\vorna.ctl -> " + daxl + "/VORNA.CTL: a file",
                "C:\\DAXL\\vorna.cfg -> " + daxl + ": nothing (no entry matches vorna.cfg)",
                "C:\\DAXL\\gorlix.cfg -> " + daxl + ": nothing (no entry matches gorlix.cfg)",
                "C:\\DAXL\\vorna.ctl -> " + daxl + "/VORNA.CTL: a file, opened",
                "C:\\UUCP\\SPOOL -> " + c + "/UUCP/SPOOL: a directory",
                "C:\\UUCP\\SPOOL -> " + c + "/UUCP/SPOOL: a directory",
                "C:\\UUCP\\OUT -> " + c + "/UUCP/OUT: a directory",
                "C:\\UUCP\\OUT -> " + c + "/UUCP/OUT: a directory",
                "C:\\DAXL\\ENCLOSE -> " + daxl + "/ENCLOSE: a directory",
                "C:\\DAXL\\ENCLOSE -> " + daxl + "/ENCLOSE: a directory",
                "C:\\DAXL\\userlog.bbs -> " + daxl + "/USERLOG.BBS: a file",
                "C:\\DAXL\\VORNA.LOG -> " + daxl + ": nothing (no entry matches VORNA.LOG)",
                "C:\\DAXL\\VORNA.LOG -> " + daxl + ": nothing (no entry matches VORNA.LOG)",
                "C:\\DAXL\\*.* -> " + daxl + "/ALIASIN.LST: a file",
                "C:\\DAXL\\news.lst -> " + daxl + "/NEWS.LST: a file",
                "C:\\DAXL\\config.ctl -> " + daxl + "/CONFIG.CTL: a file",
                "C:\\DAXL\\config.ctl -> " + daxl + "/CONFIG.CTL: a file, opened",
                "C:\\DAXL\\news.lst -> " + daxl + "/NEWS.LST: a file, opened",
                "C:\\DAXL\\aliasin.lst -> " + daxl + "/ALIASIN.LST: a file",
                "C:\\DAXL\\aliasin.lst -> " + daxl + "/ALIASIN.LST: a file, opened",
                "C:\\UUCP\\SPOOL\\*.x -> " + c + "/UUCP/SPOOL/GATE0001.X: a file",
                "C:\\UUCP\\SPOOL\\*.x -> " + c + "/UUCP/SPOOL/GATE0001.X: a file",
                "C:\\UUCP\\SPOOL\\GATE0001.X -> " + c + "/UUCP/SPOOL/GATE0001.X: a file, opened",
            }));
}

// VORNACHK_DRIVE_C names the DAXL folder itself: C:\UUCP is not there.
TEST(Trace, AWrongMappingNamesTheMissingComponent) {
  TempTree tree;
  writeSmallGoodExample(tree);
  const std::string daxl = tree.path("DAXL");
  RunOptions options = kTraced;
  options.mapDriveC = false;
  options.env.push_back({"VORNACHK_DRIVE_C", daxl});
  CheckerRun run = runChecker(tree, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.console.ends_with("ERROR: Directory not found.\n")) << run.console;
  EXPECT_EQ(run.errors,
            lines({
                "drive C: is " + daxl,
                "every other drive is /",
                "current directory C:\\ (" + daxl + ")",
                "C:\\vorna.ctl -> " + daxl + "/VORNA.CTL: a file",
                "C:\\vorna.cfg -> " + daxl + ": nothing (no entry matches vorna.cfg)",
                "C:\\gorlix.cfg -> " + daxl + ": nothing (no entry matches gorlix.cfg)",
                "C:\\vorna.ctl -> " + daxl + "/VORNA.CTL: a file, opened",
                "C:\\UUCP\\SPOOL -> " + daxl + ": nothing (no directory UUCP)",
            }));
}

// VORNA.CTL is there, but its user.DOSATTRIB makes it hidden to DOS.
TEST(Trace, AHiddenControlFileIsThereButNotSeen) {
  TempTree tree;
  writeSmallGoodExample(tree);
  tree.makeHidden("DAXL/VORNA.CTL");
  const std::string daxl = tree.path("DAXL");
  CheckerRun run = runChecker(tree, kTraced);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors,
            lines({
                "drive C: is " + tree.root(),
                "every other drive is /",
                "current directory C:\\DAXL (" + daxl + ")",
                "C:\\DAXL\\vorna.ctl -> " + daxl +
                    ": nothing (VORNA.CTL is there, but its user.DOSATTRIB marks it hidden)",
            }) + "vornachk: VORNA.CTL is on the host (./VORNA.CTL) but DOS does not see it: "
                 "its user.DOSATTRIB marks it hidden\n");
}

// Only 1 turns the trace on; the report is the same either way. A value
// that looks meant to turn it on is told; 0 and an empty one are not.
TEST(Trace, OnlyOneTurnsItOn) {
  TempTree tree;
  writeSmallGoodExample(tree);
  CheckerRun traced = runChecker(tree, kTraced);
  ASSERT_EQ(traced.exitCode, 0) << traced.console;
  ASSERT_FALSE(traced.errors.empty());
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    std::string errors;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"VORNACHK_TRACE", ""}}, ""},
      {{{"VORNACHK_TRACE", "0"}}, ""},
      {{{"VORNACHK_TRACE", "yes"}},
       "vornachk: VORNACHK_TRACE=yes does not turn the trace on; only VORNACHK_TRACE=1 does\n"},
      {{{"VORNACHK_TRACE", " 1"}},
       "vornachk: VORNACHK_TRACE= 1 does not turn the trace on; only VORNACHK_TRACE=1 does\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.empty() ? "no variable" : "VORNACHK_TRACE=" + c.env[0].second);
    CheckerRun run = runChecker(tree, {.env = c.env});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.console, traced.console);
    EXPECT_EQ(run.log, traced.log);
  }
}

}  // namespace
}  // namespace vorna::test
