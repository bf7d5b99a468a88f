#include "platform/volume/fat/fat_walk.h"

#include <string>
#include <vector>

#include "platform/os/signals.h"
#include "platform/volume/listed_directory.h"
#include "platform/volume/listing_policy.h"

namespace vorna {
namespace {

// Each directory is read twice: once for the files it lists, then once more
// for the directories it holds, entered one at a time. So the walk keeps one
// reader per level of depth and the listed files of one directory, never a
// directory's whole list of entries.
class FatWalk {
 public:
  FatWalk(const FatVolume& owner, fat::Volume& volume, char drive, ListingOutput& out)
      : owner_(owner), volume_(volume), out_(out), capacity_(volume.slotCapacity()) {
    dosPath_ += drive;
    dosPath_ += ':';
  }

  ListingTotals run() {
    piece_ = out_.firstPiece();
    enter(0);
    while (!levels_.empty() && !stopped()) step();
    out_.finish(piece_);
    return totals_;
  }

 private:
  struct Level {
    fat::DirectoryReader subdirectories;
    std::size_t pathLength;
  };

  bool stopped() const { return stopped_ || out_.failed(); }

  // The next directory of the deepest level's, entered; the level left at its end.
  void step() {
    Level& level = levels_.back();
    fat::Entry entry;
    fat::Status status = level.subdirectories.next(entry);
    dosPath_.resize(level.pathLength);
    if (status != fat::Status::ok) {
      if (status != fat::Status::end) noteFailure(status, level.subdirectories.problem());
      levels_.pop_back();
      clusters_.pop_back();
      return;
    }
    if (!entry.isDirectory()) return;
    auto role = listingRole(entry.name, true, level.pathLength, [&] { return entry.attributes; });
    if (role != ListingRole::entered) return;
    dosPath_.append(1, '\\').append(entry.name);
    enter(entry.firstCluster);
  }

  // Lists the directory's X files, and makes it a level when it holds a
  // directory to enter.
  void enter(std::uint32_t cluster) {
    if (os::breakRequested()) {
      stopped_ = true;
      return;
    }
    fat::DirectoryReader reader = volume_.openDirectory(cluster, clusters_);
    files_.clear();
    bool anyToEnter = false;
    fat::Entry entry;
    fat::Status status;
    while ((status = reader.next(entry)) == fat::Status::ok) {
      auto role = listingRole(entry.name, entry.isDirectory(), dosPath_.size(),
                              [&] { return entry.attributes; });
      if (role == ListingRole::entered) anyToEnter = true;
      if (role != ListingRole::listed) continue;
      files_.push_back({entry.name, entry.size, owner_.stampOf(volumeEntryOf(entry).modified)});
    }
    slotsRead_ += reader.slotsRead();
    if (status != fat::Status::end) {
      noteFailure(status, reader.problem());
      return;
    }
    if (slotsRead_ > capacity_) {
      noteFailure(fat::Status::damaged, "a directory is linked from more than one place");
      stopped_ = true;
      return;
    }
    writeListedDirectory(out_, piece_, dosPath_, files_, totals_);
    if (!anyToEnter) return;
    levels_.push_back({volume_.openDirectory(cluster, clusters_), dosPath_.size()});
    clusters_.push_back(cluster);
  }

  void noteFailure(fat::Status status, const std::string& problem) {
    if (!totals_.failure.empty()) return;
    VolumeFailure failure = owner_.failureOf(status, problem);
    totals_.failure = "cannot list ";
    totals_.failure.append(dosPath_.size() == 2 ? dosPath_ + '\\' : dosPath_);
    totals_.failure.append(" (").append(failure.where).append("): ").append(failure.why);
  }

  const FatVolume& owner_;
  fat::Volume& volume_;
  ListingOutput& out_;
  ListingOutput::Piece* piece_ = nullptr;
  const std::uint64_t capacity_;
  std::uint64_t slotsRead_ = 0;
  std::string dosPath_;
  std::vector<Level> levels_;
  std::vector<std::uint32_t> clusters_;  // of the levels, root first: each one's ancestors
  std::vector<ListedFile> files_;
  ListingTotals totals_;
  bool stopped_ = false;
};

}  // namespace

ListingTotals walkFatTree(const FatVolume& owner, fat::Volume& volume, char drive,
                          ListingOutput& out) {
  return FatWalk(owner, volume, drive, out).run();
}

}  // namespace vorna
