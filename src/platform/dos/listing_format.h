// The lines of the drive listing, laid out as DOS "dir /s" lays them out, and
// which host names can stand in that layout at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorna {

// A file's time as the listing shows it: local date and clock, to the minute.
struct ListingStamp {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

// A regular file's name that goes into the listing: extension x or X, and no
// byte that would break the line layout or the path read back from it (a
// blank ends the name for the reader; CR and Ctrl-Z end a line or the text;
// a backslash would split the path).
bool isListableXFileName(std::string_view name);

// A directory that the listing may go into: its name, written into a header
// and read back as a DOS path, must lead to it and to nothing else (no CR,
// Ctrl-Z or backslash). Blanks may stand in it: the header is read from its
// 14th byte to its end, blanks and all.
bool isEnterableDirectoryName(std::string_view name);

// What a header line holds before the DOS path, whose first byte is thus the
// 14th.
inline constexpr std::string_view kListingHeaderPrefix = "Directory of ";

// kListingHeaderPrefix and the DOS path.
std::string listingHeaderLine(std::string_view dosDirectory);

// Base name padded to 8 columns, a blank, "X" padded to 3, the size with
// thousands separators right-aligned in 14 columns, a blank, the date as
// mm-dd-yy, two blanks and the time as hh:mm with "a" or "p".
std::string listingEntryLine(std::string_view fileName, std::uint64_t size,
                             const ListingStamp& stamp);

// The closing line: the number of files listed and their bytes. With no file
// at all, DOS's own "File not found".
std::string listingSummaryLine(std::uint64_t fileCount, std::uint64_t totalBytes);

// 1234567 as "1,234,567".
std::string groupedNumber(std::uint64_t value);

}  // namespace vorna
