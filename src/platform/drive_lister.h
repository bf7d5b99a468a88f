// The program's own "dir \*.x /s": lists every X file of a drive in the DOS
// listing layout.
#pragma once

#include <string>

#include "platform/dos/dos_path.h"

namespace vorna {

// What became of the listing file.
struct ListingResult {
  // The file could be created or emptied; when not, it is left as it was and
  // there is no listing.
  bool created = false;
  // Every line was written; when a write failed (a full disk, an I/O error)
  // the partial file is removed and `error` is that write's errno.
  bool complete = false;
  int error = 0;
};

// Lists drive `drive` (A..Z) of `drives` into the host file `listingPath`, created or
// emptied first; nothing is written through a link or into a read-only file.
// From its creation the listing is removed when a signal or a failed
// allocation ends the process, and a complete one stays so after the
// return, until deleteFile (platform/command.h) deletes it.
ListingResult listDrive(const DriveTable& drives, char drive, const std::string& listingPath);

// The same for a drive whose root is the host directory `hostRoot`: depth
// first, each directory's names in byte order, a directory's X files before
// its subdirectories. Hidden and system files are left out, hidden
// directories, links to directories and other file systems are not entered,
// unreadable directories are passed over. Ctrl-Break stops the walk, and
// what was listed until then stays a complete listing. `threads` other than
// 0 walks with at most that many threads (the output is the same).
ListingResult listTree(char drive, const std::string& hostRoot, const std::string& listingPath,
                       unsigned threads = 0);

}  // namespace vorna
