#include "platform/disk/command.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/disk/disk.h"
#include "platform/dos/dos_name.h"
#include "platform/os/file.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/disk/text_file.h"
#include "platform/volume/call_failure.h"
#include "platform/disk/writable_file.h"

namespace vorna {
namespace {

// The file a redirection writes: an existing normal file of that name in any
// letter case, else a new one with the name as written. A name that only a
// hidden or system file holds gives none: written to, that file would stay
// behind, as the search for the listing does not see it.
std::optional<std::string> redirectionTarget(Disk& disk, std::string_view name) {
  auto existing = disk.hostPathOfFileInCurrentDirectory(name);
  if (!existing) return disk.hostPathInCurrentDirectory(name);
  if (!disk.fileExists(name)) return std::nullopt;
  return existing;
}

}  // namespace

ListingResult listDriveInto(Disk& disk, char drive, std::string_view fileName) {
  drive = drive ? asciiCapital(drive) : disk.drives().current.drive;
  auto target = redirectionTarget(disk, fileName);
  if (!target) {
    ListingResult result;
    result.notMade = "vornachk: cannot create the drive listing " + std::string(fileName) +
                     ": a hidden or system file has that name";
    return result;
  }
  if (drive < 'A' || drive > 'Z') {
    // An invalid drive: the redirection still leaves an empty file.
    auto empty = std::make_shared<os::OutputFile>();
    ListingResult result;
    {
      os::EndingSignalsHeld signalsHeld;  // named for removal from the moment it exists
      result.created = result.complete = createForWriting(*empty, *target).done;
      if (result.created) os::setRemoveOnSignal(*target);
    }
    if (result.created) {
      result.hostPath = *target;  // for the search to delete it
      empty->holdIdentity();
      result.written = identityOf(*empty);
      result.held = std::move(empty);
    }
    if (!result.created)
      result.notMade = "vornachk: cannot create the drive listing " + std::string(fileName) +
                       ": " + whyNotCreated(*target, 0);
    if (disk.trace().on()) disk.trace().listed(drive, nullptr, *target, result.complete);
    return result;
  }
  const Volume& volume = disk.drives().volume(drive);
  ListingResult result = listDrive(volume, drive, *target);
  if (disk.trace().on()) disk.trace().listed(drive, &volume, *target, result.complete);
  return result;
}

bool isWrittenListing(const ListingResult& listing, const TextFile& text) {
  if (!listing.written) return true;  // the host tells no file apart
  auto identity = text.identity();
  return identity && *identity == *listing.written;
}

namespace {

// A delete that fails for a reason DOS has no answer for is tried once more,
// as the failure may pass, and told when it does not.
void removeListingFile(const Disk& disk, const ListingResult& listing, std::string_view dosName) {
  auto hostPath = listing.created ? std::optional<std::string>(listing.hostPath)
                                  : disk.hostPathOfFileInCurrentDirectory(dosName);
  if (!hostPath) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    FileStep removal = removeWritableFile(*hostPath);
    if (removal) return;
    int error = removal.error;
    if (os::answersDosQuestion(error)) return;
    if (attempt == 1) {
      if (auto failure = callFailure(*hostPath, error))
        disk.portNotes().failed("delete", dosName, *failure);
    }
  }
}

}  // namespace

void deleteListing(const Disk& disk, const ListingResult& listing, std::string_view dosName) {
  removeListingFile(disk, listing, dosName);
  os::setRemoveOnSignal("");
}

}  // namespace vorna
