// The two kinds of line that the host search takes from a drive listing: a
// directory header ("Directory of" anywhere) and an X-file entry (" X "
// anywhere). Both tests are exact and case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

bool isDirectoryHeaderLine(std::string_view line);
bool isXFileEntryLine(std::string_view line);

// The directory a header names: its text from the 14th character on (empty
// when the line is shorter), followed by "\".
std::string headerDirectory(std::string_view headerLine);

// The X file an entry names: `listingDirectory` and the line up to and
// including its first blank, blanks at the end removed, then ".X".
std::string entryPath(std::string_view listingDirectory, std::string_view entryLine);

// One line of the listing scan: a header line sets `listingDirectory`; an
// entry line (also the header line itself) gives a path. Empty lines and all
// others give nothing.
std::optional<std::string> scanListingLine(std::string& listingDirectory, std::string_view line);

}  // namespace vorna
