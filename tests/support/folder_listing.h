// The drive listing of a drive whose root is a host folder, for the tests of
// the lister that need no drive table around it.
#pragma once

#include <string>

#include "platform/disk/drive_lister.h"
#include "platform/volume/folder/folder_volume.h"

namespace vorna {

// Links to directories and other file systems are not entered.
inline ListingResult listTree(char drive, const std::string& hostRoot,
                              const std::string& listingPath, unsigned threads = 0) {
  return listDrive(FolderVolume(hostRoot), drive, listingPath, threads);
}

}  // namespace vorna
