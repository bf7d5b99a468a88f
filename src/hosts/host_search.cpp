#include "hosts/host_search.h"

#include <string>

#include "run/run.h"
#include "hosts/host_report.h"
#include "hosts/listing_line.h"
#include "hosts/x_file_paths.h"
#include "platform/disk/command.h"
#include "platform/disk/text_file.h"
#include "platform/disk/written_files.h"

namespace vorna {
namespace {

constexpr std::string_view kXPattern = "*.x";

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

// "dir \*.x /s" lists the drive that `searchDirectory` names, or the
// current one.
char listedDrive(std::string_view searchDirectory) {
  return searchDirectory.size() >= 2 && searchDirectory[1] == ':' ? searchDirectory[0] : 0;
}

// The listing was not read back, for the reason `why`: the run cannot end
// as a pass.
void tellNotReadBack(Run& run, std::string_view why) {
  run.tellPort("vornachk: cannot read back the drive listing " + std::string(kListingFileName) +
               ": " + std::string(why));
  run.markCheckNotMade();
}

// Reads the listing to its end, or until the list is full. A listing that
// cannot be opened or read reads as ended, so the scan ends with what it has;
// then the listing was not read back, and the run cannot end as a pass. So
// it is when the name now leads to another file than the one written.
void scanListing(Run& run, const ListingResult& made, XFilePaths& xFilePaths) {
  TextFile listing;
  if (!listing.open(run.disk(), kListingFileName)) {
    // A host failure was told by the disk; any other is told here.
    if (listing.volumeFailed()) run.markCheckNotMade();
    else tellNotReadBack(run, "it cannot be opened");
    return;
  }
  if (made.created && !isWrittenListing(made, listing)) {
    tellNotReadBack(run, "another file has taken its name");
    return;
  }
  std::string listingDirectory;
  while (!listing.atEnd() && !xFilePaths.full()) {
    if (auto path = scanListingLine(listingDirectory, listing.readLine()))
      xFilePaths.append(std::move(*path));
  }
  listing.close();
}

// A listing that could not be made is told of: the search goes on with what
// is there (an older listing that could not be replaced is read as it
// stands), and the run can no longer end as a pass.
void collectFromDriveListing(Run& run, const std::string& searchDirectory,
                             XFilePaths& xFilePaths) {
  Disk& disk = run.disk();
  ListingResult listing = listDriveInto(disk, listedDrive(searchDirectory), kListingFileName);
  for (const std::string& line : {listing.notMade, listing.passedOver}) {
    if (line.empty()) continue;
    run.tellPort(line);
    run.markCheckNotMade();
  }
  // The listing made is deleted by its own host path, even when the probe
  // that should find it failed; a whole one that it does not find was not
  // read back.
  bool probeFailed = false;
  bool found = disk.fileExists(kListingFileName, &probeFailed);
  if (found) scanListing(run, listing, xFilePaths);
  else if (listing.complete && !probeFailed)
    tellNotReadBack(run, "it is no longer found");
  if (found || listing.created) deleteListing(disk, listing, kListingFileName);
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
