// The few command-interpreter services the checker uses.
#pragma once

#include <string_view>

#include "platform/disk/drive_lister.h"

namespace vorna {

class Disk;
class TextFile;

// What "dir D:\*.x /s>FILE" does, by the program's own lister: lists drive
// `drive` (a letter in either case; 0 for the current drive) into FILE in the
// current directory. FILE is an existing normal file of that name in any
// letter case, else a new one with the name as written; a name that only a
// hidden or system file holds gives no listing.
ListingResult listDriveInto(Disk& disk, char drive, std::string_view fileName);

// The file open in `text` is the listing that `listing` wrote, so far as the
// host tells which file it is: a file swapped in under the name since is not.
bool isWrittenListing(const ListingResult& listing, const TextFile& text);

// Deletes the listing: the file that `listing` created, by its own host
// path, or else the one that `dosName` names in the current directory. A
// failure is silent unless the host failed under it. From here on no signal
// removes the listing, whether it was deleted or not.
void deleteListing(const Disk& disk, const ListingResult& listing, std::string_view dosName);

}  // namespace vorna
