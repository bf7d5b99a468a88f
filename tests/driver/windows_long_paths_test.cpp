// Host paths of any length on Windows: a board in a folder whose path passes
// MAX_PATH, and an X file deeper than MAX_PATH below a drive's root, are
// found and listed as they are on a short path, without a word on standard
// error. The run goes from a short folder with VORNACHK_CWD, as a Windows
// user reaches such a board: a process cannot be started in it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/checker_run_win32.h"

namespace vorna::test {
namespace {

// A folder of the tree whose host path is `length` bytes long, in pieces of
// at most 100 bytes (a file system's names hold at most 255).
std::string folderOfPathLength(const TempTree& tree, std::size_t length) {
  std::string relative = "P";
  while (tree.path(relative).size() + 102 <= length) relative += "/" + std::string(100, 'P');
  std::size_t have = tree.path(relative).size();
  if (have >= length) throw std::logic_error("the tree's own root is too long");
  relative += std::string(length - have, 'P');
  return relative;
}

// The directories below a drive's root of an X file whose path from there
// (DEEP.X included) is `depth` bytes long.
std::string deepDirectories(std::size_t depth) {
  std::size_t room = depth - std::string_view("\\DEEP.X").size();
  std::string path(room - 2 * 96, 'S');  // the first, then two of 95 bytes
  for (int i = 0; i < 2; ++i) path += "\\" + std::string(95, 'S');
  return path;
}

// The good set-up under `root`, with an empty UUCPIN: folder, so that the
// search lists the whole drive, and an X file `xDepth` bytes below the root
// when that is not 0.
void writeBoard(const TempTree& tree, const std::string& root, std::size_t xDepth) {
  std::vector<std::string> lines = goodControlLines();
  for (std::string& line : lines)
    if (line.starts_with("UUCPIN:")) line = "UUCPIN: C:\\UUCP\\IN";
  tree.writeFile(root + "/DAXL/VORNA.CTL", dosText(lines));
  tree.writeFile(root + "/DAXL/USERLOG.BBS", "users");
  tree.makeDir(root + "/UUCP/IN");
  tree.makeDir(root + "/UUCP/OUT");
  tree.writeFile(root + "/UUCP/SPOOL/X0001.X", "U news gate\r\n");
  tree.makeDir(root + "/VORNA/ENCL");
  tree.writeFile(root + "/VORNA/README.TXT", "the gateway's own directory");
  if (xDepth) tree.writeFile(root + "/" + deepDirectories(xDepth) + "/DEEP.X", "U news relay\r\n");
}

std::vector<std::string> expectedReport(std::size_t xDepth) {
  std::vector<std::string> lines = {std::string(kBanner),
                                    "",
                                    "Checking VORNA.CTL...",
                                    "No fatal errors found.",
                                    "",
                                    "NEWS.LST not found. This is not an error.",
                                    "ALIASIN.LST not found. This is not an error.",
                                    "Searching for *.X files..."};
  if (xDepth) {
    lines.push_back("The following hosts were found:");
    lines.push_back("    relay  (in C:\\" + deepDirectories(xDepth) + "\\DEEP.X)");
  } else {
    lines.push_back("The following host was found:");
  }
  for (std::string line : {"    gate  (in C:\\UUCP\\SPOOL\\X0001.X)", "",
                           "Your host name \"gate\" was found.", "Done"})
    lines.push_back(line);
  return lines;
}

struct LongPathCase {
  const char* name;
  std::size_t rootLength;  // 0: a folder of the tree with a short path
  std::size_t xDepth;      // 0: no X file but the one in C:\UUCP\SPOOL
};

// USERLOG.BBS passes MAX_PATH first (with the long-path prefix), then
// VORNA.CTL; the deep X file passes it on any root.
const LongPathCase kCases[] = {
    {"USERLOG.BBS beyond MAX_PATH", 241, 0},
    {"every file beyond MAX_PATH", 300, 300},
    {"an X file 300 bytes deep on a short root", 0, 300},
};

TEST(WindowsLongPaths, ABoardAndAnXFileBeyondMaxPathAreFoundAndListed) {
  for (const LongPathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    const std::string root = c.rootLength ? folderOfPathLength(tree, c.rootLength) : "BOARD";
    ASSERT_TRUE(c.rootLength == 0 || tree.path(root).size() == c.rootLength);
    writeBoard(tree, root, c.xDepth);
    CheckerRun run = runChecker(
        tree, {.cwd = "",
               .mapDriveC = false,
               .env = {{"VORNACHK_DRIVE_C", tree.path(root)}, {"VORNACHK_CWD", "C:\\DAXL"}}});
    const std::vector<std::string> expected = expectedReport(c.xDepth);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.console, consoleText(expected));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(tree.readFile(root + "/DAXL/vornachk.log"), logText(expected));
    EXPECT_FALSE(tree.exists(root + "/DAXL/vornachk.$$$"));
  }
}

}  // namespace
}  // namespace vorna::test
