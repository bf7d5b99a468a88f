#include "platform/volume/fat/fat_volume.h"

#include <algorithm>

#include "platform/fat/image_forms.h"
#include "platform/volume/fat/fat_entries.h"
#include "platform/volume/fat/fat_walk.h"

namespace vorna {

OpenedImage FatVolume::open(std::string imageName, std::unique_ptr<fat::BlockSource> image,
                            unsigned partition, ReadFailureReason whyReadFailed) {
  OpenedImage opened;
  fat::LocatedVolume located = fat::locateVolume(*image, partition);
  if (!located.source) {
    opened.problem = std::move(located.problem);
    opened.refusedFormat = std::move(located.refusedFormat);
    return opened;
  }
  fat::MountResult mounted = fat::Volume::mount(*located.source);
  if (!mounted.volume) {
    opened.problem = std::move(mounted.problem);
    return opened;
  }
  opened.form = std::move(located.form);
  opened.volume.reset(new FatVolume(std::move(imageName), std::move(image),
                                    std::move(located.source), std::move(mounted.volume),
                                    std::move(whyReadFailed)));
  return opened;
}

FatVolume::FatVolume(std::string imageName, std::unique_ptr<fat::BlockSource> image,
                     std::unique_ptr<fat::BlockSource> located, std::unique_ptr<fat::Volume> volume,
                     ReadFailureReason whyReadFailed)
    : imageName_(std::move(imageName)),
      image_(std::move(image)),
      located_(std::move(located)),
      volume_(std::move(volume)),
      whyReadFailed_(std::move(whyReadFailed)) {}

VolumeFailure FatVolume::failureOf(fat::Status status, const std::string& problem) const {
  VolumeFailure failure;
  failure.where = "image " + imageName_;
  if (status == fat::Status::damaged) {
    failure.why = "the image is damaged: " + problem;
  } else {
    std::string reason = whyReadFailed_ ? whyReadFailed_() : std::string();
    failure.why = "the image cannot be read" + (reason.empty() ? std::string() : ": " + reason);
  }
  return failure;
}

std::optional<fat::Entry> FatVolume::entryNamed(const Place& place, std::string_view name,
                                                std::optional<VolumeFailure>& failure) const {
  fat::DirectoryReader reader = volume_->openDirectory(place.cluster, place.ancestors);
  fat::Entry entry;
  for (;;) {
    fat::Status status = reader.next(entry);
    if (status == fat::Status::end) return std::nullopt;
    if (status != fat::Status::ok) {
      failure = failureOf(status, reader.problem());
      return std::nullopt;
    }
    if (entry.name == name) return entry;
  }
}

std::optional<FatVolume::Place> FatVolume::placeOf(VolumePath path,
                                                   std::optional<VolumeFailure>& failure) const {
  if (lastPlace_ && std::equal(path.begin(), path.end(), lastPath_.begin(), lastPath_.end()))
    return lastPlace_;
  Place place;
  for (const std::string& name : path) {
    auto entry = entryNamed(place, name, failure);
    if (!entry || !entry->isDirectory()) return std::nullopt;
    place.ancestors.push_back(place.cluster);
    place.cluster = entry->firstCluster;
  }
  lastPath_.assign(path.begin(), path.end());
  lastPlace_ = place;
  return place;
}

std::unique_ptr<EntrySearch> FatVolume::search(VolumePath directory, std::string_view pattern,
                                               std::uint8_t mask) const {
  std::optional<VolumeFailure> failure;
  std::optional<Place> place;
  if (!pattern.empty()) place = placeOf(directory, failure);  // a root is no entry of anything
  if (!place) return std::make_unique<FatSearch>(std::move(failure));
  return std::make_unique<FatSearch>(*this, volume_->openDirectory(place->cluster, place->ancestors),
                                     pattern, mask);
}

std::optional<VolumeEntry> FatVolume::lookUp(VolumePath directory, std::string_view name,
                                             std::optional<VolumeFailure>& failure) const {
  if (name.empty()) return std::nullopt;
  auto place = placeOf(directory, failure);
  if (!place) return std::nullopt;
  auto entry = entryNamed(*place, name, failure);
  if (!entry) return std::nullopt;
  return volumeEntryOf(*entry);
}

std::unique_ptr<VolumeFile> FatVolume::open(VolumePath directory, std::string_view name,
                                            std::optional<VolumeFailure>& failure) const {
  if (name.empty()) return nullptr;
  auto place = placeOf(directory, failure);
  if (!place) return nullptr;
  auto entry = entryNamed(*place, name, failure);
  if (!entry || entry->isDirectory()) return nullptr;
  return std::make_unique<FatFile>(*this, volume_->openFile(*entry));
}

ListingTotals FatVolume::writeListing(char drive, ListingOutput& out, unsigned) const {
  return walkFatTree(*this, *volume_, drive, out);
}

ListingStamp FatVolume::stampOf(std::int64_t modified) const {
  auto date = std::uint16_t(std::uint64_t(modified) >> 16);
  auto time = std::uint16_t(std::uint64_t(modified) & 0xFFFF);
  ListingStamp stamp;
  stamp.year = 1980 + (date >> 9);
  stamp.month = (date >> 5) & 0x0F;
  stamp.day = date & 0x1F;
  stamp.hour = time >> 11;
  stamp.minute = (time >> 5) & 0x3F;
  return stamp;
}

VolumeEntry volumeEntryOf(const fat::Entry& entry) {
  VolumeEntry volumeEntry;
  volumeEntry.name = entry.name;
  volumeEntry.attributes = entry.attributes;
  volumeEntry.size = entry.isDirectory() ? 0 : entry.size;
  volumeEntry.modified = std::int64_t((std::uint32_t(entry.date) << 16) | entry.time);
  return volumeEntry;
}

}  // namespace vorna
