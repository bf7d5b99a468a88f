/*
 * Builds the lines of a DOS-style directory listing and decides which names may stand in them.
 * Each line is returned without a line end and no state is kept between calls. Padding widens a
 * short field but never cuts a long one, so an overlong name or number pushes the columns after it
 * to the right.
 */
#include "platform/dos/listing_format.h"

namespace vorna {
namespace {

constexpr char kCr = '\r';
constexpr char kCtrlZ = '\x1a';

// CR and Ctrl-Z end a line or the text; a backslash would split a path.
bool holdsLineBreaker(std::string_view name) {
  for (char c : name)
    if (c == kCr || c == kCtrlZ || c == '\\') return true;
  return false;
}

std::string padRight(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string padLeft(std::string_view text, std::size_t width) {
  std::string padded;
  if (text.size() < width) padded.assign(width - text.size(), ' ');
  padded.append(text);
  return padded;
}

// Keeps the last two decimal digits, so 7 gives "07" and 123 gives "23"; a negative value would
// yield characters that are not digits.
std::string twoDigits(int value) {
  return {char('0' + value / 10 % 10), char('0' + value % 10)};
}

// A DOS file time holds the years 1980 to 2107 only; anything outside is
// shown as the nearest end of that range.
ListingStamp dosRangeStamp(const ListingStamp& stamp) {
  if (stamp.year < 1980) return {1980, 1, 1, 0, 0};
  if (stamp.year > 2107) return {2107, 12, 31, 23, 59};
  return stamp;
}

}  // namespace

bool isListableXFileName(std::string_view name) {
  // The size test must come first, or the index size - 2 would wrap around for a shorter name.
  // ".x" passes, with an empty base name.
  if (name.size() < 2 || name[name.size() - 2] != '.') return false;
  if (name.back() != 'x' && name.back() != 'X') return false;
  return name.find(' ') == std::string_view::npos && !holdsLineBreaker(name);
}

bool isEnterableDirectoryName(std::string_view name) {
  return !name.empty() && !holdsLineBreaker(name);
}

std::string listingHeaderLine(std::string_view dosDirectory) {
  std::string line(kListingHeaderPrefix);
  line.append(dosDirectory);
  return line;
}

std::string listingEntryLine(std::string_view fileName, std::uint64_t size,
                             const ListingStamp& stamp) {
  // Only the last dot splits: "a.b.x" is listed with the base "a.b".
  std::string_view base = fileName.substr(0, fileName.rfind('.'));
  ListingStamp shown = dosRangeStamp(stamp);
  // Hours 0 and 12 both show as 12: 0:05 becomes "12:05a" and 13:05 becomes " 1:05p".
  int hour12 = shown.hour % 12 == 0 ? 12 : shown.hour % 12;
  std::string line = padRight(base, 8);
  line += " X  ";
  line += padLeft(groupedNumber(size), 14);
  line += ' ';
  line += twoDigits(shown.month) + '-' + twoDigits(shown.day) + '-' + twoDigits(shown.year % 100);
  line += "  ";
  line += padLeft(std::to_string(hour12), 2);
  line += ':';
  line += twoDigits(shown.minute);
  line += shown.hour < 12 ? 'a' : 'p';
  return line;
}

std::string listingSummaryLine(std::uint64_t fileCount, std::uint64_t totalBytes) {
  if (fileCount == 0) return "File not found";
  return padLeft(groupedNumber(fileCount), 9) + " file(s) " + padLeft(groupedNumber(totalBytes), 14) +
         " bytes";
}

std::string groupedNumber(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: in 1234567 before index 1 (six
    // left) and index 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace vorna
