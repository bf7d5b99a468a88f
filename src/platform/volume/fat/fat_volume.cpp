#include "platform/volume/fat/fat_volume.h"

#include <span>
#include <utility>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"

namespace vorna {
namespace {

VolumeEntry volumeEntry(const fat::EntrySlot& entry) {
  VolumeEntry shown;
  shown.name = entry.name().view();
  shown.attributes = entry.attributes();
  shown.size = entry.isDirectory() ? 0 : entry.size();
  return shown;
}

// The entries of one directory in the order in which they stand; a name is
// spelt out only for an entry that the mask admits.
class FatSearch final : public EntrySearch {
 public:
  FatSearch(const FatVolume& volume, std::optional<fat::DirectoryReader> reader,
            std::string_view pattern, std::uint8_t mask,
            std::optional<VolumeFailure> failure)
      : volume_(volume), reader_(std::move(reader)), pattern_(pattern), mask_(mask) {
    failures().note(std::move(failure));
  }

  std::optional<VolumeEntry> next() override {
    if (!reader_ || pattern_.empty()) return std::nullopt;
    fat::EntrySlot entry;
    for (;;) {
      fat::Status status = reader_->next(entry);
      if (status == fat::Status::end) break;
      if (status != fat::Status::ok) {
        failures().note(volume_.failure(status, reader_->problem()));
        break;
      }
      if (!searchMaskAdmits(mask_, entry.attributes())) continue;
      if (!nameMatchesPattern(entry.name().view(), pattern_)) continue;
      return volumeEntry(entry);
    }
    reader_.reset();
    return std::nullopt;
  }

 private:
  const FatVolume& volume_;
  std::optional<fat::DirectoryReader> reader_;
  std::string pattern_;
  std::uint8_t mask_;
};

class FatFile final : public VolumeFile {
 public:
  FatFile(const FatVolume& volume, fat::FileReader reader) : volume_(volume), reader_(reader) {}
  long readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t got = 0;
    fat::Status status = reader_.read(
        offset, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer), size), got);
    if (status == fat::Status::ok || status == fat::Status::end) return long(got);
    // What was read before the damage is given; the next read tells it.
    if (got > 0) return long(got);
    failures().note(volume_.failure(status, reader_.problem()));
    return -1;
  }
  std::uint64_t size() const override { return reader_.size(); }

 private:
  const FatVolume& volume_;
  fat::FileReader reader_;
};

// The entry stored as `name` in the directory that `reader` reads, the
// names compared on the stored bytes.
}  // namespace

std::optional<fat::EntrySlot> FatVolume::entryNamed(fat::DirectoryReader reader,
                                                    std::string_view name) const {
  fat::EntrySlot entry;
  for (;;) {
    fat::Status status = reader.next(entry);
    if (status == fat::Status::end) return std::nullopt;
    if (status != fat::Status::ok) {
      failures().note(failure(status, reader.problem()));
      return std::nullopt;
    }
    if (entry.nameIs(name)) return entry;
  }
}

FatVolume::FatVolume(std::string image, std::vector<std::unique_ptr<fat::BlockSource>> sources,
                     std::unique_ptr<fat::FileSystem> fileSystem)
    : image_(std::move(image)), sources_(std::move(sources)), fileSystem_(std::move(fileSystem)) {}

FatVolume::~FatVolume() {
  fileSystem_.reset();
  while (!sources_.empty()) sources_.pop_back();
}

VolumeFailure FatVolume::failure(fat::Status status, const std::string& problem) const {
  VolumeFailure failure;
  failure.where = "image " + image_;
  failure.why = status == fat::Status::damaged && !problem.empty() ? problem
                                                                    : "the image cannot be read";
  return failure;
}

std::optional<DirectoryAt> FatVolume::directoryAt(VolumePath directory) const {
  DirectoryAt at;
  for (std::size_t known = places_.longestKnown(directory, at); known < directory.size(); ++known) {
    auto entry = entryNamed(fileSystem_->openDirectory(at.cluster, at.ancestors), directory[known]);
    if (!entry || !entry->isDirectory()) return std::nullopt;
    at.ancestors.push_back(at.cluster);
    at.cluster = entry->firstCluster();
    places_.remember(directory.first(known + 1), {}, at);
  }
  return at;
}

std::unique_ptr<EntrySearch> FatVolume::search(VolumePath directory, std::string_view pattern,
                                               std::uint8_t mask) const {
  // A directory on the way that cannot be read is the search's failure.
  auto at = directoryAt(directory);
  std::optional<fat::DirectoryReader> reader;
  if (at) reader.emplace(fileSystem_->openDirectory(at->cluster, at->ancestors));
  return std::make_unique<FatSearch>(*this, std::move(reader), pattern, mask, failures().take());
}

std::optional<fat::EntrySlot> FatVolume::entryIn(const DirectoryAt& at,
                                                 std::string_view name) const {
  if (auto listed = listedFiles_.find(fileSystem_->geometry().directoryKey(at.cluster), name))
    return listed;
  return entryNamed(fileSystem_->openDirectory(at.cluster, at.ancestors), name);
}

std::optional<VolumeEntry> FatVolume::lookUp(VolumePath directory, std::string_view name) const {
  auto at = directoryAt(directory);
  if (!at || name.empty()) return std::nullopt;
  auto entry = entryIn(*at, name);
  if (!entry) return std::nullopt;
  if (entry->isDirectory()) {
    // A path's components are looked up one by one: the next look-up is likely below.
    DirectoryAt below = *at;
    below.ancestors.push_back(below.cluster);
    below.cluster = entry->firstCluster();
    places_.remember(directory, name, below);
  }
  return volumeEntry(*entry);
}

bool FatVolume::isDirectoryNamed(VolumePath directory, std::string_view name) const {
  if (!name.empty() && places_.knows(directory, name)) return true;
  return Volume::isDirectoryNamed(directory, name);
}

std::unique_ptr<VolumeFile> FatVolume::open(VolumePath directory, std::string_view name) const {
  auto at = directoryAt(directory);
  if (!at || name.empty()) return nullptr;
  auto entry = entryIn(*at, name);
  if (!entry || entry->isDirectory()) return nullptr;
  return std::make_unique<FatFile>(*this, fileSystem_->openFile(entry->firstCluster(), entry->size()));
}

std::string FatVolume::describe(VolumePath path) const {
  return image_ + ":" + Volume::describe(path);
}

}  // namespace vorna
