#include "hosts/host_search.h"

#include <string>

#include "driver/report.h"
#include "hosts/host_report.h"
#include "hosts/listing_line.h"
#include "hosts/x_file_paths.h"
#include "platform/command.h"
#include "platform/probes.h"
#include "platform/text_file.h"

namespace vorna {
namespace {

constexpr std::string_view kXPattern = "*.x";
constexpr std::string_view kListingFile = "vornachk.$$$";

// Every X file of one directory, in search order, as `searchDirectory` and
// the name. A host name holding a backslash is no DOS name: joined to the
// directory it would name some other file, so it is passed over.
void collectDirectly(const std::string& searchDirectory, XFilePaths& xFilePaths) {
  for (std::string name = findFirst(searchDirectory + std::string(kXPattern), 0); !name.empty();
       name = findNext()) {
    if (name.find('\\') != std::string::npos) continue;
    if (!xFilePaths.append(searchDirectory + name)) return;
  }
}

// "dir \*.x /s" for the drive `searchDirectory` names, or the current one.
std::string listingCommand(std::string_view searchDirectory) {
  std::string command = "dir ";
  if (searchDirectory.size() >= 2 && searchDirectory[1] == ':')
    command.append(searchDirectory.substr(0, 2));
  command += "\\*.x /s>";
  command.append(kListingFile);
  return command;
}

// Reads the listing to its end, or until the list is full. A listing that
// cannot be opened or read reads as ended, so the scan ends with what it has.
void scanListing(XFilePaths& xFilePaths) {
  TextFile listing;
  listing.open(kListingFile);
  std::string listingDirectory;
  while (!listing.atEnd() && !xFilePaths.full()) {
    if (auto path = scanListingLine(listingDirectory, listing.readLine()))
      xFilePaths.append(std::move(*path));
  }
  listing.close();
}

void collectFromDriveListing(const std::string& searchDirectory, XFilePaths& xFilePaths) {
  runCommand(listingCommand(searchDirectory));
  if (!fileExists(kListingFile)) return;
  scanListing(xFilePaths);
  deleteFile(kListingFile);
}

}  // namespace

void hostSearch(std::string_view hostName, std::string_view uucpInDirectory) {
  reportLine("Searching for *.X files...");
  std::string searchDirectory(uucpInDirectory);
  XFilePaths xFilePaths;
  bool found = fileExists(searchDirectory + std::string(kXPattern));
  if (!found) {
    searchDirectory += "bad\\";
    found = fileExists(searchDirectory + std::string(kXPattern));
  }
  if (found) {
    collectDirectly(searchDirectory, xFilePaths);
  } else {
    collectFromDriveListing(searchDirectory, xFilePaths);
  }
  reportHosts(xFilePaths, hostName);
}

}  // namespace vorna
