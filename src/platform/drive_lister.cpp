#include "platform/drive_lister.h"

#include "platform/dos/listing_format.h"
#include "platform/listing_output.h"
#include "platform/os/file.h"
#include "platform/os/signals.h"
#include "platform/tree_walk.h"
#include "platform/writable_file.h"

namespace vorna {

ListingResult listTree(char drive, const std::string& hostRoot, const std::string& listingPath,
                       unsigned threads) {
  ListingResult result;
  os::OutputFile file;
  // A file that cannot be made fit for writing stays as it is: no listing.
  if (!createForWriting(file, listingPath)) return result;
  // The listing is a temporary file: where the system can, it goes with the
  // process even when the process is killed before the file is read back.
  file.removeAtProcessEnd();
  result.created = true;
  os::setRemoveOnSignal(listingPath);
  WalkShape shape = walkShapeForThisMachine(threads);
  ListingOutput out(file);
  WalkTotals totals = walkTree(drive, hostRoot, out, shape);
  out.lastLine(listingSummaryLine(totals.files, totals.bytes));
  file.close();
  result.error = out.failed() ? out.error() : file.lastError();
  result.complete = result.error == 0;
  // Half a listing would tell the listing scan of fewer X files than there are.
  if (!result.complete) {
    removeWritableFile(listingPath);
    os::setRemoveOnSignal("");
  }
  // A whole one stays a file to remove on every way out until the search
  // that reads it deletes it.
  return result;
}

ListingResult listDrive(const DriveTable& drives, char drive, const std::string& listingPath) {
  return listTree(drive, drives.roots[std::size_t(drive - 'A')], listingPath);
}

}  // namespace vorna
