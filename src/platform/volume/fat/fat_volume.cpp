/*
 * Serves searches, lookups and file reads from a FAT image. A search, lookup or open first walks
 * down to the wanted directory with placeOf, which matches one stored name per level through
 * entryNamed, and then opens a reader on the directory found. Reader statuses other than ok and
 * end become a VolumeFailure, passed out through a reference argument or kept until takeFailure is
 * called. Searches and files hold a reference to the volume, so it must outlive them.
 */
#include "platform/volume/fat/fat_volume.h"

#include <span>
#include <utility>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"

namespace vorna {
namespace {

VolumeEntry volumeEntry(const fat::Entry& entry) {
  VolumeEntry shown;
  shown.name = entry.name;
  shown.attributes = entry.attributes;
  // A directory is shown with size 0 whatever its entry stores.
  shown.size = entry.isDirectory() ? 0 : entry.size;
  shown.modified = fatModified(entry.date, entry.time);
  return shown;
}

// The entries of one directory in the order in which they stand.
class FatSearch final : public EntrySearch {
 public:
  FatSearch(const FatVolume& volume, std::optional<fat::DirectoryReader> reader,
            std::string_view pattern, std::uint8_t mask,
            std::optional<VolumeFailure> failure)
      : volume_(volume), reader_(std::move(reader)), pattern_(pattern), mask_(mask),
        failure_(std::move(failure)) {}

  std::optional<VolumeEntry> next() override {
    // The reader is absent when the directory was not found or the search has ended; an empty
    // pattern finds nothing.
    if (!reader_ || pattern_.empty()) return std::nullopt;
    fat::Entry entry;
    for (;;) {
      fat::Status status = reader_->next(entry);
      if (status == fat::Status::end) break;
      if (status != fat::Status::ok) {
        if (!failure_) failure_ = volume_.failure(status, reader_->problem());
        break;
      }
      if (!nameMatchesPattern(entry.name, pattern_)) continue;
      if (!searchMaskAdmits(mask_, entry.attributes)) continue;
      return volumeEntry(entry);
    }
    reader_.reset();
    return std::nullopt;
  }
  std::optional<VolumeFailure> takeFailure() override { return std::exchange(failure_, std::nullopt); }

 private:
  const FatVolume& volume_;
  std::optional<fat::DirectoryReader> reader_;
  std::string pattern_;
  std::uint8_t mask_;
  std::optional<VolumeFailure> failure_;
};

class FatFile final : public VolumeFile {
 public:
  FatFile(const FatVolume& volume, fat::FileReader reader) : volume_(volume), reader_(reader) {}
  long readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t got = 0;
    fat::Status status = reader_.read(
        offset, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer), size), got);
    if (status == fat::Status::ok || status == fat::Status::end) return long(got);
    // Set even when the result is positive: after 512 good bytes the caller gets 512 while
    // takeFailure already has an answer.
    failure_ = volume_.failure(status, reader_.problem());
    // What was read before the damage is given; the next read tells it.
    return got > 0 ? long(got) : -1;
  }
  std::uint64_t size() const override { return reader_.size(); }
  std::optional<VolumeFailure> takeFailure() override { return std::exchange(failure_, std::nullopt); }

 private:
  const FatVolume& volume_;
  fat::FileReader reader_;
  std::optional<VolumeFailure> failure_;
};

// The entry stored as `name` in the directory that `reader` reads.
std::optional<fat::Entry> entryNamed(const FatVolume& volume, fat::DirectoryReader reader,
                                     std::string_view name,
                                     std::optional<VolumeFailure>& failure) {
  fat::Entry entry;
  for (;;) {
    fat::Status status = reader.next(entry);
    if (status == fat::Status::end) return std::nullopt;
    if (status != fat::Status::ok) {
      if (!failure) failure = volume.failure(status, reader.problem());
      return std::nullopt;
    }
    // Exact comparison, case included, so the caller must pass the name as the entry holds it.
    if (entry.name == name) return entry;
  }
}

}  // namespace

FatVolume::FatVolume(std::string image, std::vector<std::unique_ptr<fat::BlockSource>> sources,
                     std::unique_ptr<fat::Volume> volume)
    : image_(std::move(image)), sources_(std::move(sources)), volume_(std::move(volume)) {}

FatVolume::~FatVolume() {
  // The volume goes before the block sources, then the sources go last to first, so an earlier one
  // is still there while a later one is destroyed.
  volume_.reset();
  while (!sources_.empty()) sources_.pop_back();
}

VolumeFailure FatVolume::failure(fat::Status status, const std::string& problem) const {
  VolumeFailure failure;
  failure.where = "image " + image_;
  failure.why = status == fat::Status::damaged && !problem.empty() ? problem
                                                                    : "the image cannot be read";
  return failure;
}

// For the path A, B, ancestors ends as the starting cluster and A's first cluster, and cluster as
// B's first; an empty path gives the default Place. When nothing is returned, failure tells a
// directory that could not be read from a name that is missing or is no directory.
std::optional<FatVolume::Place> FatVolume::placeOf(VolumePath directory,
                                                   std::optional<VolumeFailure>& failure) const {
  Place place;
  for (const std::string& name : directory) {
    auto entry = entryNamed(*this, volume_->openDirectory(place.cluster, place.ancestors), name,
                            failure);
    if (!entry || !entry->isDirectory()) return std::nullopt;
    // Pushed before cluster is overwritten, since the list must hold the directory being left.
    place.ancestors.push_back(place.cluster);
    place.cluster = entry->firstCluster;
  }
  return place;
}

std::unique_ptr<EntrySearch> FatVolume::search(VolumePath directory, std::string_view pattern,
                                               std::uint8_t mask) const {
  std::optional<VolumeFailure> failure;
  auto place = placeOf(directory, failure);
  std::optional<fat::DirectoryReader> reader;
  if (place) reader.emplace(volume_->openDirectory(place->cluster, place->ancestors));
  // A search object comes back even when the directory was not found: it yields nothing and
  // carries the failure, if there was one.
  return std::make_unique<FatSearch>(*this, std::move(reader), pattern, mask, std::move(failure));
}

std::optional<VolumeEntry> FatVolume::lookUp(VolumePath directory, std::string_view name,
                                             std::optional<VolumeFailure>& failure) const {
  auto place = placeOf(directory, failure);
  // Tested after placeOf, so damage on the way to the directory is reported even for an empty
  // name.
  if (!place || name.empty()) return std::nullopt;
  auto entry =
      entryNamed(*this, volume_->openDirectory(place->cluster, place->ancestors), name, failure);
  if (!entry) return std::nullopt;
  return volumeEntry(*entry);
}

std::unique_ptr<VolumeFile> FatVolume::open(VolumePath directory, std::string_view name,
                                            std::optional<VolumeFailure>& failure) const {
  auto place = placeOf(directory, failure);
  if (!place || name.empty()) return nullptr;
  auto entry =
      entryNamed(*this, volume_->openDirectory(place->cluster, place->ancestors), name, failure);
  // Naming a directory gives null without setting a failure.
  if (!entry || entry->isDirectory()) return nullptr;
  return std::make_unique<FatFile>(*this, volume_->openFile(*entry));
}

ListingStamp FatVolume::stampOf(std::int64_t modified) const {
  // The date sits above the low 16 bits, which hold the time. For 0x58216C20 the date 0x5821
  // splits into 44, 1 and 1, which is 1 January 2024, and the time 0x6C20 into 13 and 33, which is
  // 13:33; the low five bits of the time are dropped.
  auto date = std::uint16_t(modified >> 16);
  auto time = std::uint16_t(modified & 0xFFFF);
  return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F};
}

std::string FatVolume::describe(VolumePath path) const {
  return image_ + ":" + Volume::describe(path);
}

}  // namespace vorna
