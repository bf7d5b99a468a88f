// The drive listing of a FAT volume: one thread, depth first, each
// directory's entries in the order in which they stand, its listed files
// before its subdirectories are entered. The walk keeps, for each directory
// on its way down, the subdirectories still due (their names and first
// clusters), one stack for them all, so its memory grows with the depth and
// the widest directories, and entering a directory allocates nothing.
// Where the image can be read from several threads, helpers read the first
// sector of each due subdirectory ahead of the walk (sector_prefetch.h);
// where it is not all in the system's cache, those sectors are named to the
// system as soon as they are known. The walk itself, and so what it writes,
// is the same either way.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/volume/fat/fat_volume.h"
#include "platform/volume/fat/sector_prefetch.h"
#include "platform/volume/listed_directory.h"
#include "platform/volume/listing_policy.h"

namespace vorna {
namespace {

struct Subdirectory {
  fat::ShortName name;
  std::uint32_t cluster = 0;
};

// How an entry's DOS date and time show in the listing.
ListingStamp listingStamp(const fat::EntryView& entry) {
  std::uint16_t date = entry.date();
  std::uint16_t time = entry.time();
  return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F};
}

// A directory on the walk's way down; its subdirectories due are
// due_[next, dueEnd), those after it in due_ are its own subdirectories'.
struct Level {
  fat::ShortName name;  // as stored (empty for the root)
  std::uint32_t cluster = 0;
  std::size_t pathLength = 0;  // of its DOS path
  std::size_t dueBegin = 0;
  std::size_t dueEnd = 0;
  std::size_t next = 0;
};

class FatWalk {
 public:
  FatWalk(const FatVolume& volume, char drive, ListingOutput& out, SectorPrefetch* prefetch)
      : volume_(volume),
        out_(out),
        piece_(out.firstPiece()),
        prefetch_(prefetch),
        slotCapacity_(volume.reader().slotCapacity()) {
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
    enter(root);
    while (!levels_.empty() && !stopped_) {
      if (os::breakRequested()) break;
      Level& deepest = levels_.back();
      if (deepest.next == deepest.dueEnd) {
        leaveDeepest();
        continue;
      }
      Subdirectory entering = due_[deepest.next++];
      dosPath_.resize(deepest.pathLength);
      dosPath_ += '\\';
      dosPath_ += entering.name.view();
      Level child;
      child.name = entering.name;
      child.cluster = entering.cluster;
      child.pathLength = dosPath_.size();
      if (listDirectory(child)) enter(child);
    }
    out_.finish(piece_);
    totals_.failure = firstFailure_;
    return totals_;
  }

 private:
  // What the listing makes of one entry of the directory `level`: listed,
  // entered or passed over. The attribute byte is asked for only when the
  // name leaves the choice open.
  static ListingRole roleOf(const fat::EntryView& entry, std::string_view name,
                            const Level& level) {
    return listingRole(name, entry.isDirectory(), level.pathLength,
                       [&] { return entry.attributes(); });
  }

  // The walk's way down, and the clusters of the directories on it (the
  // ancestors of the next directory read), go together.
  void enter(const Level& level) {
    levels_.push_back(level);
    ancestors_.push_back(level.cluster);
  }
  void leaveDeepest() {
    due_.resize(levels_.back().dueBegin);
    levels_.pop_back();
    ancestors_.pop_back();
  }

  // Reads one directory: its X files go into the listing, its
  // subdirectories become due. False when it could not be read at all.
  bool listDirectory(Level& level) {
    level.dueBegin = level.next = due_.size();
    fat::DirectoryReader reader = volume_.reader().openDirectory(level.cluster, ancestors_);
    files_.clear();
    std::uint64_t filesSeen = 0;
    fat::Status status = reader.forEachEntry([&](const fat::EntryView& entry) {
      if (!entry.isDirectory()) {
        ++filesSeen;
        if (!mayBeListedFile(entry.lastNameByte())) return;
      }
      fat::ShortName name = entry.name();
      switch (roleOf(entry, name.view(), level)) {
        case ListingRole::listed:
          files_.push_back({std::string(name.view()), entry.size(), listingStamp(entry)});
          volume_.rememberListedFile(level.cluster, entry);
          adviseFileRead(entry);
          break;
        case ListingRole::entered:
          due_.push_back({name, entry.firstCluster()});
          break;
        case ListingRole::passedOver:
          break;
      }
    });
    slotsRead_ += reader.slotsRead();
    bool read = status == fat::Status::end || reader.slotsRead() > 0;
    if (status != fat::Status::end) note(volume_.failure(status, reader.problem()), read);
    if (slotsRead_ > slotCapacity_) {
      // More slots than the volume holds: a directory linked from two places.
      note(volume_.failure(fat::Status::damaged, "a directory is reached from more than one place"),
           read);
      stopped_ = true;
    }
    level.dueEnd = due_.size();
    if (!files_.empty() && status == fat::Status::end) rememberPlace(level);
    writeListedDirectory(out_, piece_, dosPath_, files_, totals_);
    out_.walked(filesSeen);
    askAhead(level);
    return read;
  }

  // The X files listed are read once the listing is made, each found by
  // its directory's path, whose names are looked up one by one: where that
  // directory and those above it begin is kept now.
  void rememberPlace(const Level& level) {
    names_.clear();
    for (std::size_t i = 1; i < levels_.size(); ++i) names_.emplace_back(levels_[i].name.view());
    if (!levels_.empty()) names_.emplace_back(level.name.view());
    for (std::size_t depth = 1; depth <= names_.size(); ++depth) {
      place_.cluster = depth < names_.size() ? ancestors_[depth] : level.cluster;
      place_.ancestors.assign(ancestors_.begin(), ancestors_.begin() + std::ptrdiff_t(depth));
      volume_.rememberDirectory(VolumePath(names_).first(depth), place_);
    }
  }

  // An X file is read once the listing is made: where the disk must be
  // waited for, its first cluster is named to the system now.
  void adviseFileRead(const fat::EntryView& entry) {
    if (!cold() || entry.size() == 0) return;
    const fat::Geometry& g = volume_.reader().geometry();
    if (!g.holdsCluster(entry.firstCluster())) return;
    std::uint64_t bytes = std::min<std::uint64_t>(entry.size(), g.bytesPerCluster());
    volume_.reader().source().adviseWillRead(
        g.clusterSector(entry.firstCluster()) * g.bytesPerSector, bytes);
  }

  // Whether the image is not all in the system's cache, as a read by the
  // walk or by a helper found.
  bool cold() const {
    return volume_.reader().imageNotInMemory() || (prefetch_ && prefetch_->cold());
  }

  // The first sectors of the subdirectories due, in the order of entering,
  // go to the helpers; where the disk must be waited for, they are named to
  // the system instead, all at once, so that it is asked for many together
  // (the helpers' reads would only wait for the same disk, and take
  // processor time from the walk on a busy machine).
  void askAhead(const Level& level) {
    bool advise = cold();
    if ((!prefetch_ && !advise) || level.dueBegin == level.dueEnd) return;
    const fat::Geometry& g = volume_.reader().geometry();
    sectorsAhead_.clear();
    for (std::size_t i = level.dueBegin; i < level.dueEnd; ++i)
      if (std::uint32_t cluster = due_[i].cluster;
          g.directoryKey(cluster) != 0 && g.holdsCluster(cluster))
        sectorsAhead_.push_back(g.clusterSector(cluster));
    if (!advise) {
      prefetch_->ask(sectorsAhead_);
      return;
    }
    for (std::uint64_t sector : sectorsAhead_)
      volume_.reader().source().adviseWillRead(sector * g.bytesPerSector, g.bytesPerSector);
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
  SectorPrefetch* prefetch_;
  std::vector<std::uint64_t> sectorsAhead_;
  std::string dosPath_;
  std::vector<Level> levels_;
  std::vector<Subdirectory> due_;
  std::vector<std::uint32_t> ancestors_;  // levels_' clusters
  std::vector<std::string> names_;  // the stored names of a path below the root
  DirectoryAt place_;
  std::vector<ListedFile> files_;
  std::uint64_t slotsRead_ = 0;
  // Worked out once: the image does not change under the walk.
  std::uint64_t slotCapacity_;
  bool stopped_ = false;
  std::string firstFailure_;
  VolumeFailure rootFailure_;
  ListingTotals totals_;
};

}  // namespace

namespace {

// Reading ahead costs a thread per read in flight; a few keep the walk fed.
constexpr unsigned kMaxPrefetchHelpers = 4;

unsigned prefetchHelpers(unsigned threads) {
  if (threads == 0) threads = os::usableProcessors();
  return std::min(threads, kMaxPrefetchHelpers + 1) - 1;
}

// The file system takes sectors from the helpers while the walk runs, and
// from nowhere else once it is over.
class SupplyDuringWalk {
 public:
  SupplyDuringWalk(fat::FileSystem& fileSystem, SectorPrefetch* prefetch)
      : fileSystem_(fileSystem) {
    fileSystem_.setSectorSupply(prefetch);
  }
  SupplyDuringWalk(const SupplyDuringWalk&) = delete;
  SupplyDuringWalk& operator=(const SupplyDuringWalk&) = delete;
  ~SupplyDuringWalk() { fileSystem_.setSectorSupply(nullptr); }

 private:
  fat::FileSystem& fileSystem_;
};

}  // namespace

ListingTotals FatVolume::writeListing(char drive, ListingOutput& out, unsigned threads) const {
  fat::FileSystem& fileSystem = reader();
  unsigned helpers = prefetchHelpers(threads);
  std::optional<SectorPrefetch> prefetch;
  if (helpers > 0 && fileSystem.source().readsInParallel())
    prefetch.emplace(fileSystem.source(), fileSystem.geometry().bytesPerSector, helpers);
  SectorPrefetch* helping = prefetch ? &*prefetch : nullptr;
  SupplyDuringWalk supply(fileSystem, helping);
  return FatWalk(*this, drive, out, helping).run();
}

}  // namespace vorna
