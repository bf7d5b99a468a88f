// The drive table and DOS path resolution, without a disk.
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorna {
namespace {

using Parts = std::vector<std::string>;

std::array<std::string, 26> mapping(std::initializer_list<std::pair<char, std::string>> roots) {
  std::array<std::string, 26> mapped;
  for (const auto& [letter, root] : roots) mapped[std::size_t(letter - 'A')] = root;
  return mapped;
}

struct TableCase {
  std::array<std::string, 26> mapped;
  std::string cwd;
  char drive;
  Parts directory;
};

TEST(DosPath, CurrentDriveIsTheLongestMappedRootHoldingTheWorkingDirectory) {
  std::array<std::string, 26> everyLetter;
  for (std::size_t i = 0; i < 26; ++i) everyLetter[i] = std::string("/m/") + char('A' + i);
  std::array<std::string, 26> fromC = everyLetter;
  fromC[0].clear();
  fromC[1].clear();

  const TableCase cases[] = {
      {mapping({{'C', "/srv/bbs"}}), "/srv/bbs/DAXL", 'C', {"DAXL"}},
      {mapping({{'C', "/srv/bbs/"}}), "/srv/bbs/DAXL/sub", 'C', {"DAXL", "sub"}},
      {mapping({{'C', "/srv/bbs"}}), "/srv/bbs", 'C', {}},
      {mapping({{'C', "/srv"}, {'D', "/srv/bbs"}}), "/srv/bbs/x", 'D', {"x"}},
      {mapping({{'D', "/srv/bbs"}, {'C', "/srv"}}), "/srv/other", 'C', {"other"}},
      {mapping({{'C', "/srv"}, {'D', "/"}}), "/srv/a", 'C', {"a"}},
      {mapping({{'C', "/srv"}, {'D', "/"}}), "/home/u", 'D', {"home", "u"}},
      // Two letters for one root: the first letter.
      {mapping({{'E', "/srv"}, {'F', "/srv"}}), "/srv/a", 'E', {"a"}},
      // A name that only begins like the root is outside it.
      {mapping({{'C', "/srv/bbs"}}), "/srv/bbsX", 'D', {"srv", "bbsX"}},
      // Outside every mapped root: the first unmapped letter from C:, whose
      // root is the host root.
      {mapping({}), "/home/u", 'C', {"home", "u"}},
      {mapping({{'C', "/srv"}, {'D', "/data"}}), "/home/u", 'E', {"home", "u"}},
      {mapping({}), "/", 'C', {}},
      {fromC, "/elsewhere", 'C', {}},
      {everyLetter, "/elsewhere", 'C', {}},
      {everyLetter, "/m/Q/x", 'Q', {"x"}},
  };
  for (const TableCase& c : cases) {
    DriveTable table = makeDriveTable(c.mapped, c.cwd);
    EXPECT_EQ(table.currentDrive, c.drive) << c.cwd;
    EXPECT_EQ(table.currentDirectory, c.directory) << c.cwd;
  }
}

TEST(DosPath, UnmappedLettersHaveTheHostRoot) {
  DriveTable table = makeDriveTable(mapping({{'C', "/srv/bbs//"}}), "/srv/bbs");
  EXPECT_EQ(table.roots[2], "/srv/bbs");
  for (std::size_t i : {0u, 1u, 3u, 25u}) EXPECT_EQ(table.roots[i], "/") << i;
  EXPECT_EQ(hostPathOf(table, 'C', {"UUCP", "SPOOL"}), "/srv/bbs/UUCP/SPOOL");
  EXPECT_EQ(hostPathOf(table, 'C', {}), "/srv/bbs");
  EXPECT_EQ(hostPathOf(table, 'D', {"etc"}), "/etc");
  EXPECT_EQ(hostPathOf(table, 'D', {}), "/");
}

struct PathCase {
  std::string path;
  char drive;
  Parts directories;
  std::string last;
};

TEST(DosPath, ResolvesEveryForm) {
  // C: is current, in C:\DAXL; D: is another mapped drive.
  DriveTable table = makeDriveTable(mapping({{'C', "/r"}, {'D', "/d"}}), "/r/DAXL");
  ASSERT_EQ(table.currentDrive, 'C');
  using namespace std::string_literals;
  const PathCase cases[] = {
      {"C:\\UUCP\\SPOOL\\X.X", 'C', {"UUCP", "SPOOL"}, "X.X"},
      {"C:/UUCP/SPOOL/X.X", 'C', {"UUCP", "SPOOL"}, "X.X"},
      {"C:\\UUCP/SPOOL\\*.x", 'C', {"UUCP", "SPOOL"}, "*.x"},
      {"c:\\uucp", 'C', {}, "uucp"},
      {"d:\\x", 'D', {}, "x"},
      // Relative to the current directory of the current drive.
      {"vorna.ctl", 'C', {"DAXL"}, "vorna.ctl"},
      {"sub\\file", 'C', {"DAXL", "sub"}, "file"},
      {"C:a", 'C', {"DAXL"}, "a"},
      {"C:..\\x", 'C', {}, "x"},
      // Every other drive's current directory is its root.
      {"D:a", 'D', {}, "a"},
      {"D:x\\y", 'D', {"x"}, "y"},
      // "\a" is absolute on the current drive.
      {"\\a\\b", 'C', {"a"}, "b"},
      {"/a/b", 'C', {"a"}, "b"},
      // A path ending in a separator or a colon names a directory itself.
      {"C:\\", 'C', {}, ""},
      {"C:\\UUCP\\", 'C', {"UUCP"}, ""},
      {"C:", 'C', {"DAXL"}, ""},
      {"D:", 'D', {}, ""},
      {"", 'C', {"DAXL"}, ""},
      // "." and "..", also as the last component; ".." at a root stays.
      {"..\\x", 'C', {}, "x"},
      {"C:\\..\\..\\x", 'C', {}, "x"},
      {"C:\\a\\.\\b", 'C', {"a"}, "b"},
      {"C:\\a\\b\\..", 'C', {}, "a"},
      {"C:\\a\\b\\..\\c", 'C', {"a"}, "c"},
      {"C:\\a\\.", 'C', {}, "a"},
      {".", 'C', {}, "DAXL"},
      {"..", 'C', {}, ""},
      {"C:\\.", 'C', {}, ""},
      {"C:\\..", 'C', {}, ""},
      {"D:..", 'D', {}, ""},
      // Empty components are skipped.
      {"C:\\\\a\\\\\\b", 'C', {"a"}, "b"},
      {"C:\\a//b", 'C', {"a"}, "b"},
      // Blanks at the end of each component are ignored, not at its start.
      {"C:\\UUCP   \\SPOOL  ", 'C', {"UUCP"}, "SPOOL"},
      {"C:\\UUCP\\ SPOOL", 'C', {"UUCP"}, " SPOOL"},
      {"C:\\   \\x", 'C', {}, "x"},
      {"C:\\UUCP\\ ", 'C', {"UUCP"}, ""},
      {"C:\\..  \\x", 'C', {}, "x"},
      // A NUL ends the path.
      {"C:\\UUCP\\X.X\0junk\\more"s, 'C', {"UUCP"}, "X.X"},
      {"\0C:\\x"s, 'C', {"DAXL"}, ""},
      {"C:\\UUCP\0"s, 'C', {}, "UUCP"},
  };
  for (const PathCase& c : cases) {
    auto resolved = resolveDosPath(table, c.path);
    ASSERT_TRUE(resolved) << c.path;
    EXPECT_EQ(resolved->drive, c.drive) << c.path;
    EXPECT_EQ(resolved->directories, c.directories) << c.path;
    EXPECT_EQ(resolved->last, c.last) << c.path;
  }
}

TEST(DosPath, OnlyLettersNameDrives) {
  DriveTable table = makeDriveTable(mapping({{'C', "/r"}}), "/r");
  for (std::string_view path : {"1:\\x", "@:x", "[:", "`:\\", "{:", "\xc3:\\x", " :x"})
    EXPECT_FALSE(resolveDosPath(table, path)) << path;
  // A colon elsewhere is part of a name.
  auto resolved = resolveDosPath(table, "ab:c");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->last, "ab:c");
}

}  // namespace
}  // namespace vorna
