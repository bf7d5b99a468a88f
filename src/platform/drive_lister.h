// The program's own "dir \*.x /s": lists every X file of a drive in the DOS
// listing layout.
#pragma once

#include <string>

#include "platform/dos/dos_path.h"

namespace vorna {

// How a listing went.
struct ListingResult {
  bool created = false;   // the file could be created or emptied
  bool complete = false;  // and holds the whole listing
  int error = 0;          // the system's error when a write failed
};

// Lists drive `drive` (A..Z) of `drives` into the host file `listingPath`,
// created or emptied first; nothing is written through a link or into a
// read-only file. A listing that cannot be written whole is removed.
ListingResult listDrive(const DriveTable& drives, char drive, const std::string& listingPath);

// The same for a drive whose root is the host directory `hostRoot`: depth
// first, each directory's names in byte order, a directory's X files before
// its subdirectories. Hidden and system files are left out, hidden
// directories, links to directories and other file systems are not entered,
// unreadable directories are passed over. Ctrl-Break stops the walk.
ListingResult listTree(char drive, const std::string& hostRoot, const std::string& listingPath);

}  // namespace vorna
