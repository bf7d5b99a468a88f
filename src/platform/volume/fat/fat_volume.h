// A FAT volume read from a disk image as a DOS volume: entries in the order
// in which they stand in their directory, the attribute byte, size, date and
// time as stored, files read along their cluster chains. Damage met in the
// image is a failure that names the image. One thread at a time, as the
// reader below it; memory that no image or directory size changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fat/block_source.h"
#include "platform/fat/volume.h"
#include "platform/volume/volume.h"

namespace vorna {

class FatVolume;

// What opening the volume in an image came to.
struct OpenedImage {
  std::unique_ptr<FatVolume> volume;
  // What is wrong, when there is no volume ("no FAT boot sector and no
  // partition table").
  std::string problem;
  // The format's name when the image is in one that is not read.
  std::string refusedFormat;
  // What the image was found to be, for a trace of the drive.
  std::string form;
};

// Says why the last read of the image failed.
using ReadFailureReason = std::function<std::string()>;

class FatVolume final : public Volume {
 public:
  // The FAT volume in `image` (partition 0: the first primary FAT partition,
  // or the volume at the image's start). `imageName` names the image in the
  // lines about it.
  static OpenedImage open(std::string imageName, std::unique_ptr<fat::BlockSource> image,
                          unsigned partition, ReadFailureReason whyReadFailed);

  const std::string& imageName() const { return imageName_; }

  std::unique_ptr<EntrySearch> search(VolumePath directory, std::string_view pattern,
                                      std::uint8_t mask) const override;
  std::optional<VolumeEntry> lookUp(VolumePath directory, std::string_view name,
                                    std::optional<VolumeFailure>& failure) const override;
  std::unique_ptr<VolumeFile> open(VolumePath directory, std::string_view name,
                                   std::optional<VolumeFailure>& failure) const override;
  // One thread, in directory order.
  ListingTotals writeListing(char drive, ListingOutput& out, unsigned threads) const override;
  // The entry's DOS date and time as stored: DOS keeps local time and no zone.
  ListingStamp stampOf(std::int64_t modified) const override;

  // A directory found by its stored names: its first cluster, and those of
  // the directories that hold it, from the root down (for the loop guard).
  struct Place {
    std::uint32_t cluster = 0;
    std::vector<std::uint32_t> ancestors;
  };
  // The failure of a reader that stopped with `status`, in words.
  VolumeFailure failureOf(fat::Status status, const std::string& problem) const;

 private:
  FatVolume(std::string imageName, std::unique_ptr<fat::BlockSource> image,
            std::unique_ptr<fat::BlockSource> located, std::unique_ptr<fat::Volume> volume,
            ReadFailureReason whyReadFailed);
  // The directory that `path` names, or nothing (and `failure` when the
  // image failed or is damaged on the way).
  std::optional<Place> placeOf(VolumePath path, std::optional<VolumeFailure>& failure) const;
  // The entry stored as exactly `name` in the directory at `place`.
  std::optional<fat::Entry> entryNamed(const Place& place, std::string_view name,
                                       std::optional<VolumeFailure>& failure) const;

  std::string imageName_;
  // Destroyed in reverse: the reader before the bytes it stands on.
  std::unique_ptr<fat::BlockSource> image_;
  std::unique_ptr<fat::BlockSource> located_;
  std::unique_ptr<fat::Volume> volume_;  // the reader changes its cache on every read
  ReadFailureReason whyReadFailed_;
  // The directory last found, so that the look-ups of one directory in a
  // row walk down from the root once.
  mutable std::vector<std::string> lastPath_;
  mutable std::optional<Place> lastPlace_;
};

// A VolumeEntry of a FAT entry; `modified` holds the date and the time.
VolumeEntry volumeEntryOf(const fat::Entry& entry);

}  // namespace vorna
