#include "platform/disk/drive_lister.h"

#include "platform/dos/listing_format.h"
#include "platform/disk/listing_progress.h"
#include "platform/os/file.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/os/terminal.h"
#include "platform/volume/listing_output.h"
#include "platform/disk/writable_file.h"

namespace vorna {
namespace {

std::string baseName(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of("/\\");
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string listingLine(std::string_view what, const std::string& listingPath,
                        std::string_view why) {
  std::string line = "vornachk: cannot ";
  line.append(what).append(" the drive listing ").append(baseName(listingPath));
  line.append(": ").append(why);
  return line;
}

}  // namespace

std::optional<FileIdentity> identityOf(const os::OutputFile& file) {
  auto facts = file.openedAs();
  if (!facts || facts->fileId == 0) return std::nullopt;
  return FileIdentity{facts->device, facts->fileId};
}

std::string whyNotCreated(const std::string& hostPath, int error) {
  switch (whatHoldsName(hostPath)) {
    case NameHolder::nothing: return error != 0 ? os::errorText(error) : "the name cannot be created";
    case NameHolder::directory: return "a directory has that name";
    case NameHolder::notRegular: return "a link, a FIFO or a device has that name";
    case NameHolder::readOnly: return "a read-only file has that name";
    case NameHolder::writableFile: break;
  }
  return error != 0 ? os::errorText(error) : "the file cannot be emptied";
}

ListingResult listDrive(const Volume& volume, char drive, const std::string& listingPath,
                        unsigned threads) {
  ListingResult result;
  auto held = std::make_shared<os::OutputFile>();
  os::OutputFile& file = *held;
  bool created;
  int error;
  {
    // From the moment it exists the listing is named for removal: no signal
    // and no allocation comes between the two.
    os::EndingSignalsHeld signalsHeld;
    FileStep made = createForWriting(file, listingPath);
    created = made.done;
    error = made.error;
    if (created) os::setRemoveOnSignal(listingPath);
  }
  // A file that cannot be made fit for writing stays as it is: no listing.
  if (!created) {
    result.notMade = listingLine("create", listingPath, whyNotCreated(listingPath, error));
    return result;
  }
  // The listing is a temporary file: where the system can, it goes with the
  // process even when the process is killed before the file is read back.
  file.removeAtProcessEnd();
  result.created = true;
  result.hostPath = listingPath;
  ListingOutput out(file);
  ListingTotals totals;
  {
    // Its line, when a terminal shows one, is gone again before anything
    // more is told.
    ListingProgress progress(drive, out);
    totals = volume.writeListing(drive, out, threads);
  }
  out.lastLine(listingSummaryLine(totals.files, totals.bytes));
  // What the search reads back must be this file, and no other swapped in
  // under its name: it is held open until then, so that none can be given
  // its identity.
  file.holdIdentity();
  result.written = identityOf(file);
  result.held = held;
  file.close();
  error = out.failed() ? out.error() : file.lastError();
  if (!totals.rootFailure.empty()) {
    result.notMade = listingLine("make", listingPath, totals.rootFailure);
  } else if (error != 0) {
    result.notMade = listingLine("write", listingPath, os::errorText(error));
  } else if (!totals.failure.empty()) {
    result.passedOver = "vornachk: " + totals.failure;
  }
  result.complete = result.notMade.empty();
  // Half a listing would tell the listing scan of fewer X files than there are.
  if (!result.complete) {
    result.held.reset();
    removeWritableFile(listingPath);
    os::setRemoveOnSignal("");
  }
  // A whole one stays a file to remove on every way out until the search
  // that reads it deletes it.
  return result;
}

}  // namespace vorna
