// The drive-listing scan, line by line, compared with a model written from
// the listing rules: an empty line gives nothing; a line holding
// "Directory of" sets the listing directory to its text from the 14th
// character on (empty when shorter) followed by "\"; a line holding " X "
// then gives the path: the listing directory, the line up to and including
// its first blank, blanks at the end removed, and ".X". Both tests are exact
// and case-sensitive, and the header test comes first.
//
// Input: the listing, split into lines at CR (a lone LF stays in its line,
// as the line reader keeps it). The paths go into the fixed list of 500,
// which must take exactly the first 500 and refuse the rest.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "hosts/listing_line.h"
#include "hosts/x_file_paths.h"

namespace {

std::optional<std::string> modelLine(std::string& directory, std::string_view line) {
  if (line.empty()) return std::nullopt;
  if (line.find("Directory of") != std::string_view::npos)
    directory = std::string(line.size() > 13 ? line.substr(13) : std::string_view()) + "\\";
  if (line.find(" X ") == std::string_view::npos) return std::nullopt;
  std::size_t blank = line.find(' ');  // there is one: " X " holds two
  std::string path = directory + std::string(line.substr(0, blank + 1));
  while (!path.empty() && path.back() == ' ') path.pop_back();
  return path + ".X";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view listing(reinterpret_cast<const char*>(bytes), size);
  std::string directory, modelDirectory;
  auto paths = std::make_unique<vorna::XFilePaths>();
  std::vector<std::string> expected;
  std::size_t offered = 0;
  std::size_t start = 0;
  while (start <= listing.size()) {
    std::size_t end = std::min(listing.find('\r', start), listing.size());
    std::string_view line = listing.substr(start, end - start);
    start = end + 1;

    std::optional<std::string> path = vorna::scanListingLine(directory, line);
    std::optional<std::string> model = modelLine(modelDirectory, line);
    FUZZ_CHECK(directory == modelDirectory);
    FUZZ_CHECK(path == model);
    FUZZ_CHECK(vorna::isDirectoryHeaderLine(line) ==
               (line.find("Directory of") != std::string_view::npos));
    FUZZ_CHECK(vorna::isXFileEntryLine(line) == (line.find(" X ") != std::string_view::npos));
    // What one line can add is bounded by the line itself.
    FUZZ_CHECK(directory.size() <= line.size() + 1 || !vorna::isDirectoryHeaderLine(line));
    if (!path) continue;
    FUZZ_CHECK(path->size() <= directory.size() + line.size() + 2);
    FUZZ_CHECK(path->size() >= 2 && path->substr(path->size() - 2) == ".X");

    bool kept = paths->append(*path);
    FUZZ_CHECK(kept == (offered < vorna::kMaxXFilePaths));
    if (kept) expected.push_back(*path);
    ++offered;
    FUZZ_CHECK(paths->full() == (offered >= vorna::kMaxXFilePaths));
  }
  FUZZ_CHECK(paths->size() == expected.size());
  std::size_t i = 0;
  for (const std::string& kept : *paths) FUZZ_CHECK(kept == expected[i++]);
  return 0;
}
