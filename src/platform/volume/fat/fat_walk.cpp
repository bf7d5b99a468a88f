// The drive listing of a FAT volume: one thread, depth first, each
// directory's entries in the order in which they stand, its listed files
// before its subdirectories are entered. The walk keeps, for each directory
// on its way down, the subdirectories still due (their names and first
// clusters), so its memory grows with the depth and the widest directory.
#include <string>
#include <vector>

#include "platform/os/signals.h"
#include "platform/volume/fat/fat_volume.h"
#include "platform/volume/listed_directory.h"
#include "platform/volume/listing_policy.h"

namespace vorna {
namespace {

struct Subdirectory {
  std::string name;
  std::uint32_t cluster = 0;
};

struct Level {
  std::uint32_t cluster = 0;
  std::size_t pathLength = 0;  // of its DOS path
  std::vector<Subdirectory> due;
  std::size_t next = 0;
};

class FatWalk {
 public:
  FatWalk(const FatVolume& volume, char drive, ListingOutput& out)
      : volume_(volume), out_(out), piece_(out.firstPiece()) {
    dosPath_ = {drive, ':'};
  }

  ListingTotals run() {
    Level root;
    root.pathLength = dosPath_.size();
    if (!listDirectory(root)) {
      totals_.rootFailure = "cannot open the root of drive " + dosPath_ + " (" +
                            rootFailure_.where + "): " + rootFailure_.why;
      out_.finish(piece_);
      return totals_;
    }
    levels_.push_back(std::move(root));
    while (!levels_.empty() && !stopped_) {
      if (os::breakRequested()) break;
      Level& deepest = levels_.back();
      if (deepest.next == deepest.due.size()) {
        levels_.pop_back();
        continue;
      }
      Subdirectory entering = std::move(deepest.due[deepest.next++]);
      ancestors_.resize(levels_.size());
      for (std::size_t i = 0; i < levels_.size(); ++i) ancestors_[i] = levels_[i].cluster;
      dosPath_.resize(deepest.pathLength);
      dosPath_ += '\\';
      dosPath_ += entering.name;
      Level child;
      child.cluster = entering.cluster;
      child.pathLength = dosPath_.size();
      if (listDirectory(child)) levels_.push_back(std::move(child));
    }
    out_.finish(piece_);
    totals_.failure = firstFailure_;
    return totals_;
  }

 private:
  // Reads one directory: its X files go into the listing, its
  // subdirectories become due. False when it could not be read at all.
  bool listDirectory(Level& level) {
    fat::DirectoryReader reader = volume_.reader().openDirectory(level.cluster, ancestors_);
    files_.clear();
    fat::Entry entry;
    fat::Status status;
    std::uint64_t filesSeen = 0;
    while ((status = reader.next(entry)) == fat::Status::ok) {
      if (!entry.isDirectory()) ++filesSeen;
      auto attributes = [&] { return entry.attributes; };
      switch (listingRole(entry.name, entry.isDirectory(), level.pathLength, attributes)) {
        case ListingRole::listed:
          files_.push_back({entry.name, entry.size,
                            volume_.stampOf(fatModified(entry.date, entry.time))});
          break;
        case ListingRole::entered:
          level.due.push_back({entry.name, entry.firstCluster});
          break;
        case ListingRole::passedOver:
          break;
      }
    }
    slotsRead_ += reader.slotsRead();
    bool read = status == fat::Status::end || reader.slotsRead() > 0;
    if (status != fat::Status::end) note(volume_.failure(status, reader.problem()), read);
    if (slotsRead_ > volume_.reader().slotCapacity()) {
      // More slots than the volume holds: a directory linked from two places.
      note(volume_.failure(fat::Status::damaged, "a directory is reached from more than one place"),
           read);
      stopped_ = true;
    }
    writeListedDirectory(out_, piece_, dosPath_, files_, totals_);
    out_.walked(filesSeen);
    return read;
  }

  // The first failure is told; one that leaves the directory unread at all
  // is, at the root, the root's.
  void note(const VolumeFailure& failure, bool read) {
    if (!read && levels_.empty()) rootFailure_ = failure;
    if (!firstFailure_.empty()) return;
    std::string shown = dosPath_.size() == 2 ? dosPath_ + '\\' : dosPath_;
    firstFailure_ = "cannot list " + shown + " (" + failure.where + "): " + failure.why;
  }

  const FatVolume& volume_;
  ListingOutput& out_;
  ListingOutput::Piece* piece_;
  std::string dosPath_;
  std::vector<Level> levels_;
  std::vector<std::uint32_t> ancestors_;
  std::vector<ListedFile> files_;
  std::uint64_t slotsRead_ = 0;
  bool stopped_ = false;
  std::string firstFailure_;
  VolumeFailure rootFailure_;
  ListingTotals totals_;
};

}  // namespace

ListingTotals FatVolume::writeListing(char drive, ListingOutput& out, unsigned) const {
  return FatWalk(*this, drive, out).run();
}

}  // namespace vorna
