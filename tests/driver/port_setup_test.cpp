// What the port says about its own set-up: a drive mapping that names no
// directory stops the run before it starts; a variable that is not read and
// a drive that has no mapping are told on standard error, and the report
// stays the board's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/checker_run.h"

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
       "vornachk: VORNACHK_DRIVE_C=" + missing + " does not name a directory\n", 2, false},
      {"a file", {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_E", file}}},
       "vornachk: VORNACHK_DRIVE_E=" + file + " does not name a directory\n", 2, false},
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
            "vornachk: drive D: is not mapped (VORNACHK_DRIVE_D is not set), so its root is /\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.console, consoleText({kBanner, "", "Checking VORNA.CTL...", "FTPMAIL: D:\\NONE.TXT",
                                      "ERROR: File not found."}));
}

}  // namespace
}  // namespace vorna::test
