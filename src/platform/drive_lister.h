// The program's own "dir \*.x /s": lists every X file of a drive in the DOS
// listing layout.
#pragma once

#include <string>

namespace vorna {

// Lists drive `drive` (A..Z) into the host file `listingPath`, created or
// emptied first; nothing is written through a link or into a read-only file.
void listDrive(char drive, const std::string& listingPath);

// The same for a drive whose root is the host directory `hostRoot`: depth
// first, each directory's names in byte order, a directory's X files before
// its subdirectories. Hidden and system files are left out, hidden
// directories, links to directories and other file systems are not entered,
// unreadable directories are passed over. Ctrl-Break stops the walk.
void listTree(char drive, const std::string& hostRoot, const std::string& listingPath);

}  // namespace vorna
