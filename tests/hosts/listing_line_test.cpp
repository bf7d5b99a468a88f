// The listing-line parser: header and entry lines, and the paths they give.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/listing_line.h"
#include "hosts/x_file_paths.h"

namespace vorna {
namespace {

using namespace std::string_literals;

TEST(ListingLine, HeaderDirectoryStartsAtTheFourteenthCharacter) {
  struct Case {
    std::string line;
    std::string directory;
  };
  const Case cases[] = {
      {"Directory of C:\\UUCP\\SPOOL", "C:\\UUCP\\SPOOL\\"},
      {"Directory of C:\\", "C:\\\\"},
      {" Directory of C:\\A", " C:\\A\\"},     // a leading blank shifts the path
      {"Directory of  C:\\A ", " C:\\A \\"},  // blanks are kept
      {"Directory of", "\\"},                 // shorter than 14 characters
      {"xxDirectory of D:\\Q", "f D:\\Q\\"},
      {"Directory of C:\\\xe9\x00z"s, "C:\\\xe9\x00z\\"s},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(isDirectoryHeaderLine(c.line)) << c.line;
    EXPECT_EQ(headerDirectory(c.line), c.directory) << c.line;
  }
  for (std::string line : {"directory of C:\\", "Directoryof C:\\", "DIRECTORY OF C:\\", ""})
    EXPECT_FALSE(isDirectoryHeaderLine(line)) << line;
}

TEST(ListingLine, EntryPathTakesTheNameUpToItsFirstBlank) {
  struct Case {
    std::string directory;
    std::string line;
    std::string path;
  };
  const Case cases[] = {
      {"C:\\SPOOL\\", "X0001    X            123 12-22-24  1:16p", "C:\\SPOOL\\X0001.X"},
      {"C:\\SPOOL\\", "LONGNAME00 X  1", "C:\\SPOOL\\LONGNAME00.X"},
      {"", "X0001    X  ", "X0001.X"},                 // no header seen yet
      {"C:\\S\\", "         X   5", "C:\\S\\.X"},      // first character a blank
      {"", " X ", ".X"},
      {"C:\\ \\", " X ", "C:\\ \\.X"},                 // only the joined text's end is trimmed
      {"D:\\", "A\tB X  x", "D:\\A\tB.X"},            // a tab is no blank
      {"C:\\", "ab\x00z X "s, "C:\\ab\x00z.X"s},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(isXFileEntryLine(c.line)) << c.line;
    EXPECT_EQ(entryPath(c.directory, c.line), c.path) << c.line;
  }
  for (std::string line : {"X0001    x    12", "X0001.X", "X0001\tX\t", "X0001 X", "", " X"})
    EXPECT_FALSE(isXFileEntryLine(line)) << line;
}

TEST(ListingLine, ScanSetsTheDirectoryThenTakesEntries) {
  struct Step {
    std::string line;
    std::optional<std::string> path;
  };
  const std::vector<Step> steps = {
      {"NAME1    X  before any header", "NAME1.X"},
      {"Directory of C:\\A", std::nullopt},
      {"", std::nullopt},
      {"X1       X           12 01-01-80 12:00a", "C:\\A\\X1.X"},
      {"X2       x           12 01-01-80 12:00a", std::nullopt},
      {"        2 file(s)             24 bytes", std::nullopt},
      // A line with both tokens sets the directory first, then is an entry.
      {"Directory of C:\\B X Y", "C:\\B X Y\\Directory.X"},
      {"X3       X  ", "C:\\B X Y\\X3.X"},
  };
  std::string directory;
  for (const Step& step : steps) EXPECT_EQ(scanListingLine(directory, step.line), step.path) << step.line;
  EXPECT_EQ(directory, "C:\\B X Y\\");
}

}  // namespace
}  // namespace vorna

namespace vorna {
namespace {

// A corrupt listing can name paths of tens of kilobytes; each still counts
// (the heading and the 500 cap see it) but one too long to open is kept
// empty, so the list stays small whatever the listing holds.
TEST(XFilePathList, CountsEveryPathAndKeepsOnlyOpenableOnes) {
  constexpr std::size_t kPathsKept = 500;  // the rule's number, not the code's constant
  XFilePaths paths;
  std::string longest(kMaxOpenablePath, 'A');
  EXPECT_TRUE(paths.append(longest));
  EXPECT_TRUE(paths.append(longest + "B"));
  for (std::size_t i = 2; i < kPathsKept; ++i) EXPECT_TRUE(paths.append("C:\\X.X"));
  EXPECT_TRUE(paths.full());
  EXPECT_FALSE(paths.append("C:\\MORE.X"));
  ASSERT_EQ(paths.size(), kPathsKept);
  EXPECT_EQ(*paths.begin(), longest);
  EXPECT_EQ(*(paths.begin() + 1), "");
}

}  // namespace
}  // namespace vorna
