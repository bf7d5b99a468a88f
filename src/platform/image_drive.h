// A drive on a disk image or a block device: the FAT volume in it, read
// through the system's positional reads, opened read-only.
#pragma once

#include <string>

#include "platform/volume/fat/fat_volume.h"

namespace vorna {

// The FAT volume in the image or block device `hostPath` (partition 0: the
// first primary FAT partition, or the volume at the image's start). When
// there is none, `problem` says what is wrong, to follow the file's name;
// it is empty when `hostPath` is no regular file or block device that can
// be opened for reading.
OpenedImage openImageDrive(const std::string& hostPath, unsigned partition);

}  // namespace vorna
