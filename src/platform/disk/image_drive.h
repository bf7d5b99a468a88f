// A disk image or a block device as a drive: the FAT volume in it, found by
// the image's content and the partition asked for, opened read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/volume/volume.h"

namespace vorna {

struct ImageDrive {
  std::unique_ptr<Volume> volume;
  std::string problem;  // what is wrong with the image, when there is no volume
  std::string layout;   // the partition used and the FAT type: "partition 2, FAT16"
  // Where the volume starts in a raw image, for the image tools' "@@offset".
  std::optional<std::uint64_t> rawOffset;
};

// Nothing when `hostPath` names nothing, or a kind of file that holds no
// image; otherwise the volume, or what is wrong with the image (the system's
// reason when it could not be opened). `partition`
// 0 takes the first primary FAT partition (or a volume without a table).
std::optional<ImageDrive> openImageDrive(const std::string& hostPath, unsigned partition);

}  // namespace vorna
