// The drive listing of a FAT volume: one thread, depth first, each
// directory's entries in the order in which they stand, its listed files
// before its subdirectories are entered. The walk keeps, for each directory
// on its way down, the subdirectories still due (their names and first
// clusters), so its memory grows with the depth and the widest directory.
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
  std::string name;
  std::uint32_t cluster = 0;
};

// How an entry's DOS date and time show in the listing.
ListingStamp listingStamp(const fat::EntrySlot& entry) {
  std::uint16_t date = entry.date();
  std::uint16_t time = entry.time();
  return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F};
}

struct Level {
  std::uint32_t cluster = 0;
  std::size_t pathLength = 0;  // of its DOS path
  std::vector<Subdirectory> due;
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
      names_.resize(levels_.size() - 1);
      names_.push_back(entering.name);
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
  // What the listing makes of one entry of the directory `level`: listed,
  // entered or passed over. The attribute byte is asked for only when the
  // name leaves the choice open.
  static ListingRole roleOf(const fat::EntrySlot& entry, std::string_view name,
                            const Level& level) {
    return listingRole(name, entry.isDirectory(), level.pathLength,
                       [&] { return entry.attributes(); });
  }

  // Reads one directory: its X files go into the listing, its
  // subdirectories become due. False when it could not be read at all.
  bool listDirectory(Level& level) {
    fat::DirectoryReader reader = volume_.reader().openDirectory(level.cluster, ancestors_);
    files_.clear();
    fat::EntrySlot entry;
    fat::Status status;
    std::uint64_t filesSeen = 0;
    while ((status = reader.next(entry)) == fat::Status::ok) {
      if (!entry.isDirectory()) {
        ++filesSeen;
        if (!mayBeListedFile(entry.lastNameByte())) continue;
      }
      fat::ShortName name = entry.name();
      switch (roleOf(entry, name.view(), level)) {
        case ListingRole::listed:
          files_.push_back({std::string(name.view()), entry.size(),
                            listingStamp(entry)});
          adviseFileRead(entry);
          break;
        case ListingRole::entered:
          level.due.push_back({std::string(name.view()), entry.firstCluster()});
          break;
        case ListingRole::passedOver:
          break;
      }
    }
    slotsRead_ += reader.slotsRead();
    bool read = status == fat::Status::end || reader.slotsRead() > 0;
    if (status != fat::Status::end) note(volume_.failure(status, reader.problem()), read);
    if (slotsRead_ > slotCapacity_) {
      // More slots than the volume holds: a directory linked from two places.
      note(volume_.failure(fat::Status::damaged, "a directory is reached from more than one place"),
           read);
      stopped_ = true;
    }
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
    for (std::size_t depth = 1; depth <= names_.size(); ++depth) {
      place_.cluster = depth < names_.size() ? ancestors_[depth] : level.cluster;
      place_.ancestors.assign(ancestors_.begin(), ancestors_.begin() + std::ptrdiff_t(depth));
      volume_.rememberDirectory(VolumePath(names_).first(depth), place_);
    }
  }

  // An X file is read once the listing is made: where the disk must be
  // waited for, its first cluster is named to the system now.
  void adviseFileRead(const fat::EntrySlot& entry) {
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
  // go to the helpers; where the disk must be waited for, they are also
  // named to the system at once, so that it is asked for many together.
  void askAhead(const Level& level) {
    bool advise = cold();
    if ((!prefetch_ && !advise) || level.due.empty()) return;
    const fat::Geometry& g = volume_.reader().geometry();
    sectorsAhead_.clear();
    for (const Subdirectory& due : level.due)
      if (g.directoryKey(due.cluster) != 0 && g.holdsCluster(due.cluster))
        sectorsAhead_.push_back(g.clusterSector(due.cluster));
    if (prefetch_) prefetch_->ask(sectorsAhead_);
    if (advise)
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
  std::vector<std::uint32_t> ancestors_;
  std::vector<std::string> names_;  // the stored names of the path below the root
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
