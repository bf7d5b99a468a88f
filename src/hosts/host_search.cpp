#include "hosts/host_search.h"

#include <string>

#include "run/run.h"
#include "hosts/host_report.h"
#include "hosts/listing_line.h"
#include "hosts/x_file_paths.h"
#include "platform/command.h"
#include "platform/os/process.h"
#include "platform/text_file.h"

namespace vorna {
namespace {

constexpr std::string_view kXPattern = "*.x";
constexpr std::string_view kListingFile = "vornachk.$$$";

// Every X file of one directory, in search order, as `searchDirectory` and
// the name. A host name holding a backslash is no DOS name: joined to the
// directory it would name some other file, so it is passed over.
void collectDirectly(Disk& disk, const std::string& searchDirectory, XFilePaths& xFilePaths) {
  for (std::string name = disk.findFirst(searchDirectory + std::string(kXPattern), 0);
       !name.empty(); name = disk.findNext()) {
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
void scanListing(const Disk& disk, XFilePaths& xFilePaths) {
  TextFile listing;
  listing.open(disk, kListingFile);
  std::string listingDirectory;
  while (!listing.atEnd() && !xFilePaths.full()) {
    if (auto path = scanListingLine(listingDirectory, listing.readLine()))
      xFilePaths.append(std::move(*path));
  }
  listing.close();
}

// A listing that could not be written whole has been removed: the search
// goes on as without one, and the run can no longer end as a pass.
void collectFromDriveListing(Run& run, const std::string& searchDirectory,
                             XFilePaths& xFilePaths) {
  Disk& disk = run.disk();
  ListingResult listing = runCommand(disk, listingCommand(searchDirectory));
  if (listing.created && !listing.complete) {
    run.tellPort("vornachk: cannot write the drive listing " + std::string(kListingFile) + ": " +
                 os::errorText(listing.error));
    run.markCheckNotMade();
  }
  if (!disk.fileExists(kListingFile)) return;
  scanListing(disk, xFilePaths);
  deleteFile(disk, kListingFile);
}

}  // namespace

void hostSearch(Run& run, std::string_view hostName, std::string_view uucpInDirectory) {
  run.reportLine("Searching for *.X files...");
  std::string searchDirectory(uucpInDirectory);
  XFilePaths xFilePaths;
  Disk& disk = run.disk();
  bool found = disk.fileExists(searchDirectory + std::string(kXPattern));
  if (!found) {
    searchDirectory += "bad\\";
    found = disk.fileExists(searchDirectory + std::string(kXPattern));
  }
  if (found) {
    collectDirectly(disk, searchDirectory, xFilePaths);
  } else {
    collectFromDriveListing(run, searchDirectory, xFilePaths);
  }
  reportHosts(run, xFilePaths, hostName);
}

}  // namespace vorna
