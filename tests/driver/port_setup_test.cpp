// What the port says about its own set-up: a drive mapping that names no
// directory stops the run before it starts; a variable that is not read and
// a drive that has no mapping are told on standard error, and the report
// stays the board's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "support/checker_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

struct MappingCase {
  const char* what;
  RunOptions options;
  std::string errors;  // standard error, whole
  int exitCode;
  bool logWritten;
};

TEST(PortSetup, DriveMappings) {
  TempTree tree;
  writeGoodSetup(tree);
  tree.writeFile("A.FILE", "not a directory");
  const std::string missing = tree.path("NONE");
  const std::string file = tree.path("A.FILE");
  const std::string unmappedC =
      "vornachk: drive C: is not mapped (VORNACHK_DRIVE_C is not set), so its root is /\n";
  const MappingCase cases[] = {
      {"no such directory", {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_C", missing}}},
       "vornachk: VORNACHK_DRIVE_C=" + missing + " does not name a directory\n", kExitCheckNotMade, false},
      // A regular file is a disk image, and this one holds no FAT volume.
      {"a file", {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_E", file}}},
       "vornachk: VORNACHK_DRIVE_E=" + file + ": too short to hold a FAT volume\n", kExitCheckNotMade, false},
      {"a carriage return at the end",
       {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_C", tree.root() + "\r"}}},
       "vornachk: VORNACHK_DRIVE_C=" + tree.root() + "<0D> does not name a directory\n",
       kExitCheckNotMade, false},
      {"a blank at the end", {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_C", tree.root() + " "}}},
       "vornachk: VORNACHK_DRIVE_C=" + tree.root() + "<20> does not name a directory\n",
       kExitCheckNotMade, false},
      {"lower case", {.mapDriveC = false, .env = {{"vornachk_drive_c", tree.root()}}},
       "vornachk: vornachk_drive_c is not read; the variable is VORNACHK_DRIVE_C\n" + unmappedC, 2,
       true},
      {"no mapping at all", {.mapDriveC = false}, unmappedC, 2, true},
      {"mapped: nothing to say", {}, "", 0, true},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(tree.path("DAXL/vornachk.log").c_str());
    CheckerRun run = runChecker(tree, c.options);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.log.has_value(), c.logWritten);
    if (!c.logWritten) {
      EXPECT_EQ(run.console, "");
    }
  }
}

// A drive that values name is told once, however often it is used: two
// directory values on the unmapped drive D: pass their checks (its root is /,
// and /tmp is there on every POSIX system) and so leave the scan going on to
// a third value there, which fails.
TEST(PortSetup, AnUnmappedDriveInAPathIsToldOnce) {
  struct stat st {};
  if (::stat("/tmp", &st) != 0 || !S_ISDIR(st.st_mode)) GTEST_SKIP() << "no /tmp here";
  TempTree tree;
  writeGoodSetup(tree);
  std::vector<std::string> lines = goodControlLines();
  for (std::string& line : lines) {
    if (line.starts_with("UUCPOUT:")) line = "UUCPOUT: D:\\TMP";
    if (line.starts_with("ENCLOSURE:")) line = "ENCLOSURE: d:\\tmp";
  }
  lines.push_back("FTPMAIL: D:\\NONE.TXT");
  tree.writeFile("DAXL/VORNA.CTL", dosText(lines));
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.errors,
            "vornachk: drive D: is not mapped (VORNACHK_DRIVE_D is not set), so its root is /\n" +
                std::string(kTracePointer) + "\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.console, consoleText({kBanner, "", "Checking VORNA.CTL...", "FTPMAIL: D:\\NONE.TXT",
                                      "ERROR: File not found."}));
}

// A current directory that the system can no longer tell (it was removed
// under the run) stops the run before anything, with one line and exit
// code 2: no console, no log, no probe.
TEST(PortSetup, ACurrentDirectoryThatCannotBeReadStopsTheRun) {
  TempTree tree;
  writeGoodSetup(tree);
  tree.makeDir("GONE");
  std::string gone = tree.path("GONE");
  CheckerRun run = runChecker(tree, {.beforeStart = [&gone] {
    if (::chdir(gone.c_str()) != 0 || ::rmdir(gone.c_str()) != 0) ::_exit(125);
  }});
  EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.errors, "vornachk: cannot read the current directory: " +
                      std::string(std::strerror(ENOENT)) + "\n");
}

// VORNACHK_CWD is an absolute DOS path: "C:DAXL", what a shell leaves of an
// unquoted C:\DAXL, is refused before anything, though C:'s current
// directory (its root) holds DAXL. An empty VORNACHK_CWD is as if it were
// not set: the run is the one started in the board's directory.
TEST(PortSetup, TheCurrentDirectoryVariableTakesOnlyAnAbsolutePath) {
  TempTree tree;
  writeGoodSetup(tree);
  CheckerRun refused = runChecker(tree, {.cwd = "", .env = {{"VORNACHK_CWD", "C:DAXL"}}});
  EXPECT_EQ(refused.exitCode, kExitCheckNotMade);
  EXPECT_EQ(refused.console, "");
  EXPECT_FALSE(refused.log);
  EXPECT_FALSE(tree.exists("DAXL/vornachk.log"));
  EXPECT_TRUE(refused.errors.starts_with("vornachk: VORNACHK_CWD=C:DAXL ")) << refused.errors;
  EXPECT_EQ(refused.errors.find('\n'), refused.errors.size() - 1) << refused.errors;

  CheckerRun unset = runChecker(tree);
  CheckerRun empty = runChecker(tree, {.env = {{"VORNACHK_CWD", ""}}});
  EXPECT_EQ(unset.exitCode, 0) << unset.console;
  EXPECT_EQ(empty.exitCode, unset.exitCode);
  EXPECT_EQ(empty.console, unset.console);
  EXPECT_EQ(empty.errors, unset.errors);
  EXPECT_EQ(empty.log, unset.log);
}

}  // namespace
}  // namespace vorna::test
