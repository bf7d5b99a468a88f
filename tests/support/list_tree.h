// The drive listing of a host folder, as a run makes it for a drive mapped
// to that folder: what the lister's tests look at.
#pragma once

#include <string>

#include "platform/drive_lister.h"
#include "platform/volume/host/host_volume.h"

namespace vorna {

inline ListingResult listTree(char drive, const std::string& hostRoot,
                              const std::string& listingPath, unsigned threads = 0) {
  return listDrive(HostVolume(hostRoot), drive, listingPath, threads);
}

}  // namespace vorna
