#include "platform/drive_lister.h"

#include "platform/dos/listing_format.h"
#include "platform/os/file.h"
#include "platform/os/terminal.h"
#include "platform/volume/listing_output.h"
#include "platform/writable_file.h"

namespace vorna {

ListingResult listDrive(const Volume& volume, char drive, const std::string& listingPath,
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
  ListingOutput out(file);
  ListingTotals totals = volume.writeListing(drive, out, threads);
  out.lastLine(listingSummaryLine(totals.files, totals.bytes));
  file.close();
  result.error = out.failed() ? out.error() : file.lastError();
  result.complete = result.error == 0;
  // Half a listing would tell the listing scan of fewer X files than there are.
  if (!result.complete) removeWritableFile(listingPath);
  os::setRemoveOnSignal("");
  return result;
}

}  // namespace vorna
