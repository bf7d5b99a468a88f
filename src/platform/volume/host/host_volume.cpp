/*
 * Presents a host folder as a volume. Searches, lookups and opens first turn their directory
 * components into a host path through hostPathOf, which starts from the stored current directory
 * when it can. The listing walks from the root whatever the current directory is.
 */
#include "platform/volume/host/host_volume.h"

#include <algorithm>

#include "platform/os/file.h"
#include "platform/os/host_path.h"
#include "platform/volume/host/host_entry.h"
#include "platform/volume/host/host_search.h"
#include "platform/volume/host/host_walk.h"

namespace vorna {
namespace {

// A regular file of a host folder.
class HostFile final : public VolumeFile {
 public:
  bool open(const std::string& hostPath) { return file_.open(hostPath); }
  long readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return file_.readAt(offset, buffer, size);
  }
  std::uint64_t size() const override { return file_.size(); }

 private:
  os::InputFile file_;
};

}  // namespace

HostVolume::HostVolume(std::string root) : root_(std::move(root)) {}

// Both arguments must describe the same directory, since hostPathOf substitutes the path for the
// components without checking.
void HostVolume::setCurrentDirectory(std::vector<std::string> components, std::string hostPath) {
  current_ = std::move(components);
  currentHostPath_ = std::move(hostPath);
}

// A directory inside the current one is reached from there.
std::string HostVolume::hostPathOf(VolumePath directory) const {
  std::string path = root_;
  std::size_t from = 0;
  // The size test must precede std::equal, which reads current_.size() components of directory.
  // With current_ {A, B}, {A, B, C} joins only C to currentHostPath_, while {A} is too short and
  // is joined to root_.
  if (!currentHostPath_.empty() && directory.size() >= current_.size() &&
      std::equal(current_.begin(), current_.end(), directory.begin())) {
    path = currentHostPath_;
    from = current_.size();
  }
  for (std::size_t i = from; i < directory.size(); ++i) path = joinHostPath(std::move(path), directory[i]);
  return path;
}

std::unique_ptr<EntrySearch> HostVolume::search(VolumePath directory, std::string_view pattern,
                                                std::uint8_t mask) const {
  return std::make_unique<HostSearch>(hostPathOf(directory), pattern, mask);
}

std::optional<VolumeEntry> HostVolume::lookUp(VolumePath directory, std::string_view name) const {
  os::Directory dir;
  return hostEntryNamed(dir, hostPathOf(directory), name);
}

std::unique_ptr<VolumeFile> HostVolume::open(VolumePath directory, std::string_view name) const {
  auto file = std::make_unique<HostFile>();
  // An empty name and a failed open both give nullptr, so a returned file is always open.
  if (name.empty() || !file->open(joinHostPath(hostPathOf(directory), name))) return nullptr;
  return file;
}

ListingTotals HostVolume::writeListing(char drive, ListingOutput& out, unsigned threads) const {
  // A thread count of 0 means one per usable processor, up to 16; few available descriptors can
  // lower either number.
  return walkHostTree(drive, root_, out, walkShapeForThisMachine(threads));
}

ListingStamp HostVolume::stampOf(std::int64_t modified) const { return hostListingStamp(modified); }

}  // namespace vorna
