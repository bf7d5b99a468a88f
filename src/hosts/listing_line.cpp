/*
 * Turns drive listing lines into X file paths. A header line stores its directory in the caller's
 * string, and later entry lines are joined to it, so lines must be scanned in listing order.
 */
#include "hosts/listing_line.h"

#include <algorithm>

#include "platform/dos/blanks.h"

namespace vorna {
namespace {

constexpr std::string_view kHeaderToken = "Directory of";
constexpr std::string_view kEntryToken = " X ";
constexpr std::size_t kHeaderPathStart = 13;  // the 14th character

}  // namespace

bool isDirectoryHeaderLine(std::string_view line) {
  return line.find(kHeaderToken) != std::string_view::npos;
}

bool isXFileEntryLine(std::string_view line) {
  return line.find(kEntryToken) != std::string_view::npos;
}

std::string headerDirectory(std::string_view headerLine) {
  // In "Directory of C:\IN" the path starts at index 13; the min keeps substr from throwing on
  // shorter lines.
  std::string directory(headerLine.substr(std::min(kHeaderPathStart, headerLine.size())));
  directory += '\\';
  return directory;
}

std::string entryPath(std::string_view listingDirectory, std::string_view entryLine) {
  // With directory "C:\IN\", the line "ABC   X" gives "C:\IN\ABC " after the append, then
  // "C:\IN\ABC.X".
  std::size_t blank = entryLine.find(' ');
  std::size_t taken = blank == std::string_view::npos ? entryLine.size() : blank + 1;
  std::string path(listingDirectory);
  path.append(entryLine.substr(0, taken));
  path.resize(trimTrailingBlanks(path).size());
  path += ".X";
  return path;
}

std::optional<std::string> scanListingLine(std::string& listingDirectory, std::string_view line) {
  if (line.empty()) return std::nullopt;
  if (isDirectoryHeaderLine(line)) listingDirectory = headerDirectory(line);
  if (!isXFileEntryLine(line)) return std::nullopt;
  return entryPath(listingDirectory, line);
}

}  // namespace vorna
