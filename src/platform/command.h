// The few command-interpreter services the checker uses.
#pragma once

#include <string_view>

#include "platform/drive_lister.h"

namespace vorna {

class Disk;

// Runs one command line. The only command known is the drive listing
// "dir [D:]\*.x /s>FILE", which the program's own lister carries out;
// anything else does nothing, as a missing interpreter would.
ListingResult runCommand(Disk& disk, std::string_view commandLine);

// Deletes a file in the current directory (the listing, once it is read);
// a failure is silent. From here on no signal removes the listing, whether
// it was deleted or not.
void deleteFile(const Disk& disk, std::string_view dosName);

}  // namespace vorna
