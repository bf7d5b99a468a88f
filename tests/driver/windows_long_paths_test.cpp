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
#include "support/messages.h"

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

struct LongPathCase {
  const char* name;
  std::size_t rootLength;  // 0: a folder of the tree with a short path
  // The folder below the drive's root ("" the root itself) that holds the
  // directories of an X file 300 bytes deep; nullptr: no such file.
  const char* deepXParent;
  // Run in C:\DAXL's own folder rather than from outside with VORNACHK_CWD:
  // the paths below the current directory are then relative ones.
  bool inCurrentDirectory;
};

constexpr std::size_t kXDepth = 300;

// USERLOG.BBS passes MAX_PATH first (with the long-path prefix), then
// VORNA.CTL, then the drive's root itself; the deep X file passes it on any
// root, also below the current directory.
const LongPathCase kCases[] = {
    {"USERLOG.BBS beyond MAX_PATH", 241, nullptr, false},
    {"VORNA.CTL beyond MAX_PATH", 246, nullptr, false},
    {"the drive's root and every file beyond MAX_PATH", 300, "", false},
    {"an X file 300 bytes deep on a short root", 0, "", false},
    {"an X file 300 bytes below the current directory", 0, "DAXL", true},
};

// The DOS path of the deep X file, without "C:\".
std::string deepXFile(const LongPathCase& c) {
  std::string parent = c.deepXParent;
  return (parent.empty() ? "" : parent + "\\") + deepDirectories(kXDepth) + "\\DEEP.X";
}

// The good set-up under `root`, with an empty UUCPIN: folder, so that the
// search lists the whole drive, and the case's deep X file.
void writeBoard(const TempTree& tree, const std::string& root, const LongPathCase& c) {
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
  if (c.deepXParent) tree.writeFile(root + "/" + deepXFile(c), "U news relay\r\n");
}

std::vector<std::string> expectedReport(const LongPathCase& c) {
  std::vector<std::string> lines = headWithoutBoardLists();
  if (c.deepXParent) {
    lines.push_back("The following hosts were found:");
    lines.push_back("    relay  (in C:\\" + deepXFile(c) + ")");
  } else {
    lines.push_back("The following host was found:");
  }
  for (std::string line : {"    gate  (in C:\\UUCP\\SPOOL\\X0001.X)", "",
                           "Your host name \"gate\" was found.", "Done"})
    lines.push_back(line);
  return lines;
}

TEST(WindowsLongPaths, ABoardAndAnXFileBeyondMaxPathAreFoundAndListed) {
  for (const LongPathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    const std::string root = c.rootLength ? folderOfPathLength(tree, c.rootLength) : "BOARD";
    ASSERT_TRUE(c.rootLength == 0 || tree.path(root).size() == c.rootLength);
    writeBoard(tree, root, c);
    RunOptions options = {.cwd = c.inCurrentDirectory ? root + "/DAXL" : "",
                          .mapDriveC = false,
                          .env = {{"VORNACHK_DRIVE_C", tree.path(root)}}};
    if (!c.inCurrentDirectory) options.env.emplace_back("VORNACHK_CWD", "C:\\DAXL");
    CheckerRun run = runChecker(tree, options);
    const std::vector<std::string> expected = expectedReport(c);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.console, consoleText(expected));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(tree.readFile(root + "/DAXL/vornachk.log"), logText(expected));
    EXPECT_FALSE(tree.exists(root + "/DAXL/vornachk.$$$"));
  }
}

// "Grüße" in the ANSI code page, as a narrow call gives the name; empty when
// the code page lacks its letters.
std::string ansiGreeting() {
  const wchar_t* wide = L"Gr\u00FC\u00DFe";
  char bytes[32];
  BOOL lacking = FALSE;
  int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, bytes, sizeof bytes,
                                nullptr, &lacking);
  return n > 1 && !lacking ? std::string(bytes, std::size_t(n - 1)) : std::string();
}

// A name beyond ASCII comes from the wide calls in the bytes that the narrow
// calls give for it, and those bytes lead back to it: the X file in a folder
// of that name is listed, and read, under a short root and a long one.
TEST(WindowsLongPaths, NamesAreTheBytesOfTheAnsiCodePage) {
  const std::string name = ansiGreeting();
  if (name.empty()) GTEST_SKIP() << "the ANSI code page " << ::GetACP() << " has no u umlaut";
  for (std::size_t rootLength : {std::size_t(0), std::size_t(300)}) {
    SCOPED_TRACE(rootLength);
    TempTree tree;
    const std::string root = rootLength ? folderOfPathLength(tree, rootLength) : "BOARD";
    const LongPathCase noDeepFile = {"", 0, nullptr, false};
    writeBoard(tree, root, noDeepFile);
    tree.writeFile(root + "/UUCP/" + name + "/RELAY.X", "U news relay\r\n");
    CheckerRun run = runChecker(tree, {.cwd = "",
                                       .mapDriveC = false,
                                       .env = {{"VORNACHK_DRIVE_C", tree.path(root)},
                                               {"VORNACHK_CWD", "C:\\DAXL"}}});
    std::vector<std::string> lines = consoleLines(run.console);
    const std::vector<std::string> hosts = {"The following hosts were found:",
                                            "    relay  (in C:\\UUCP\\" + name + "\\RELAY.X)",
                                            "    gate  (in C:\\UUCP\\SPOOL\\X0001.X)"};
    EXPECT_EQ(run.exitCode, 0) << run.console;
    ASSERT_GE(lines.size(), 11u) << run.console;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 11), hosts);
    EXPECT_EQ(run.errors, "");
  }
}

}  // namespace
}  // namespace vorna::test
