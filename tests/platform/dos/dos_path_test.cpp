// DOS path resolution, without a disk.
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorna {
namespace {

using Parts = std::vector<std::string>;

struct PathCase {
  std::string path;
  char drive;
  Parts directories;
  std::string last;
};

TEST(DosPath, ResolvesEveryForm) {
  // C: is current, in C:\DAXL.
  const CurrentDirectory current{'C', {"DAXL"}};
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
    auto resolved = resolveDosPath(current, c.path);
    ASSERT_TRUE(resolved) << c.path;
    EXPECT_EQ(resolved->drive, c.drive) << c.path;
    EXPECT_EQ(resolved->directories, c.directories) << c.path;
    EXPECT_EQ(resolved->last, c.last) << c.path;
  }
}

TEST(DosPath, OnlyLettersNameDrives) {
  const CurrentDirectory current{'C', {}};
  for (std::string_view path : {"1:\\x", "@:x", "[:", "`:\\", "{:", "\xc3:\\x", " :x"})
    EXPECT_FALSE(resolveDosPath(current, path)) << path;
  // A colon elsewhere is part of a name.
  auto resolved = resolveDosPath(current, "ab:c");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->last, "ab:c");
}

}  // namespace
}  // namespace vorna
