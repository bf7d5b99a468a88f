// The program's own "dir \*.x /s": lists every X file of a drive in the DOS
// listing layout.
#pragma once

#include <string>

namespace vorna {

// Lists drive `drive` (A..Z) into the host file `listingPath`, created or
// emptied first; nothing is written through a link or into a read-only file.
void listDrive(char drive, const std::string& listingPath);

}  // namespace vorna
