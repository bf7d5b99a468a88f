// The "dir" line layout of the drive lister, and the names it can carry.
#include <gtest/gtest.h>

#include <string>

#include "hosts/listing_line.h"
#include "platform/dos/listing_format.h"

namespace vorna {
namespace {

using namespace std::string_literals;

// Names are padded to eight characters, and a longer one pushes the later columns right. The
// extension is written as a capital X whatever its case on disk, because the listing scan does not
// accept a small x.
TEST(ListingFormat, EntryLinesLookLikeDir) {
  struct Case {
    std::string name;
    std::uint64_t size;
    ListingStamp stamp;
    std::string line;
  };
  // Hour 0 prints as 12:00a and 12:05 as 12:05p. Stamps outside the DOS years 1980 to 2107 move to
  // the nearest end, so 1970 gives 01-01-80 12:00a and 2200 gives 12-31-07 11:59p.
  const Case cases[] = {
      {"X0001.X", 123, {2024, 12, 22, 13, 16}, "X0001    X             123 12-22-24   1:16p"},
      {"x.x", 1234567, {1999, 1, 5, 0, 0}, "x        X       1,234,567 01-05-99  12:00a"},
      {"ABCDEFGH.x", 0, {2000, 10, 31, 12, 5}, "ABCDEFGH X               0 10-31-00  12:05p"},
      {"longername.X", 999, {2107, 12, 31, 23, 59}, "longername X             999 12-31-07  11:59p"},
      {"a.b.x", 1000, {1970, 6, 6, 6, 6}, "a.b      X           1,000 01-01-80  12:00a"},
      {".x", 5, {2200, 1, 1, 9, 9}, "         X               5 12-31-07  11:59p"},
  };
  for (const Case& c : cases) EXPECT_EQ(listingEntryLine(c.name, c.size, c.stamp), c.line) << c.name;
}

TEST(ListingFormat, HeaderAndSummary) {
  EXPECT_EQ(listingHeaderLine("C:\\"), "Directory of C:\\");
  EXPECT_EQ(listingHeaderLine("C:\\UUCP\\SPOOL"), "Directory of C:\\UUCP\\SPOOL");
  EXPECT_EQ(listingSummaryLine(3, 1234), "        3 file(s)          1,234 bytes");
  EXPECT_EQ(listingSummaryLine(0, 0), "File not found");
  EXPECT_EQ(groupedNumber(0), "0");
  EXPECT_EQ(groupedNumber(999), "999");
  EXPECT_EQ(groupedNumber(1000), "1,000");
  EXPECT_EQ(groupedNumber(18446744073709551615u), "18,446,744,073,709,551,615");
}

// What the lister writes is what the listing scan reads back.
TEST(ListingFormat, LinesReadBackAsTheirPaths) {
  // Carried from call to call: the header line sets it and gives no path itself, and each entry's
  // name is then joined to it.
  std::string directory;
  EXPECT_FALSE(scanListingLine(directory, listingHeaderLine("C:\\UUCP\\SPOOL")));
  for (std::string name : {"X0001.X", "x0002.x", "LONGNAME00.X", "a.b.x"}) {
    std::string expected = "C:\\UUCP\\SPOOL\\" + name.substr(0, name.size() - 2) + ".X";
    // With separators this size takes 18 characters, more than the 16 columns that smaller sizes
    // end within after the X; the blank behind the X must survive, or the line would no longer
    // scan as an entry.
    EXPECT_EQ(scanListingLine(directory, listingEntryLine(name, 99999999999999u, {})), expected);
  }
  EXPECT_FALSE(scanListingLine(directory, listingSummaryLine(4, 99999999999999u)));
  EXPECT_FALSE(scanListingLine(directory, listingSummaryLine(0, 0)));
}

TEST(ListingFormat, NamesThatCanStandInTheListing) {
  for (std::string name : {"X0001.X", "a.x", ".x", "a.b.x", "\xe9\x01.X", "a\nb.x", "*?.x"})
    EXPECT_TRUE(isListableXFileName(name)) << name;
  // A blank is refused because reading back ends the name at the first one.
  for (std::string name : {"x", ".X.", "a.xx", "a.x ", "a b.x", " a.x", "a\rb.x", "a\x1a.x",
                           "a\\b.x", "ax", "", "X"})
    EXPECT_FALSE(isListableXFileName(name)) << name;
  // Directories may hold blanks, since a header's path runs to the end of its line; even A X B
  // passes, although its header then also scans as an entry.
  for (std::string name : {"UUCP", "a.x", "\xe9", "...", "a\nb", "A ", " A", "A B", "A X B"})
    EXPECT_TRUE(isEnterableDirectoryName(name)) << name;
  for (std::string name : {"", "a\rb", "a\x1a", "a\\b"})
    EXPECT_FALSE(isEnterableDirectoryName(name)) << name;
}

}  // namespace
}  // namespace vorna
