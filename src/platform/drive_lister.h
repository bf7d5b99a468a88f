// The program's own "dir \*.x /s": lists every X file of a drive in the DOS
// listing layout.
#pragma once

#include <string>

#include "platform/volume/volume.h"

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

// Lists `volume`, the root of drive `drive` (A..Z), into the host file
// `listingPath`, created or emptied first; nothing is written through a link
// or into a read-only file. Depth first, each directory's names in the
// volume's search order, a directory's X files before its subdirectories;
// hidden and system files are left out, hidden directories are not entered,
// unreadable directories are passed over. Ctrl-Break stops the walk, and
// what was listed until then stays a complete listing. `threads` other than
// 0 bounds the threads of the walk (the output is the same).
ListingResult listDrive(const Volume& volume, char drive, const std::string& listingPath,
                        unsigned threads = 0);

}  // namespace vorna
