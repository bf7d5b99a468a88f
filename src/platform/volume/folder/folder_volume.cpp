/*
 * Serves a host folder as a DOS volume by turning volume paths into host paths and handing them to
 * the search, look-up, hidden-file and listing code. Most calls go through hostPathOf, which may
 * start from the current directory set by setCurrentDirectory; the listing and describe start from
 * the root. Opened files keep their own read position. Failed opens and look-ups are noted in the
 * volume's failures, failed reads in those of the file.
 */
#include "platform/volume/folder/folder_volume.h"

#include <algorithm>
#include <utility>

#include "platform/os/file.h"
#include "platform/os/host_path.h"
#include "platform/volume/folder/folder_entry.h"
#include "platform/volume/folder/folder_hidden.h"
#include "platform/volume/folder/folder_search.h"
#include "platform/volume/folder/folder_walk.h"

namespace vorna {
namespace {

// A regular file of a host folder, read on from where the last read ended
// without moving it, as most reads are.
class FolderFile final : public VolumeFile {
 public:
  // False when it cannot be opened; then `failures` notes why, when DOS
  // has no answer for it.
  bool open(std::string hostPath, FailureRecord& failures) {
    path_ = std::move(hostPath);
    if (file_.open(path_)) return true;
    // Noted in the caller's record because FolderVolume::open drops this object when opening
    // fails, and a note kept in it would be lost.
    failures.note(callFailure(path_, file_.takeError()));
    return false;
  }
  long readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    // The seek is skipped when the offset is where the last read ended: after 512 bytes read from
    // 0, a read at 512 goes straight on.
    if (offset != position_ && !file_.seek(offset)) return failed();
    position_ = offset;
    long n = file_.read(buffer, size);
    if (n < 0) return failed();
    // Moves by the bytes really read, so a short read leaves the position matching the file's.
    position_ += std::uint64_t(n);
    return n;
  }
  std::uint64_t size() const override { return file_.size(); }
  std::string hostPath() const override { return path_; }
  std::optional<FileIdentity> identity() const override {
    auto facts = file_.openedAs();
    // A file id of 0 counts as having no identity, so that files without a usable id are not taken
    // for one another.
    if (!facts || facts->fileId == 0) return std::nullopt;
    return FileIdentity{facts->device, facts->fileId};
  }

 private:
  long failed() {
    // After a failed seek or read the file's position is in doubt; this value matches no real
    // offset, so the next read seeks first.
    position_ = kUnknownPosition;
    failures().note(readFailure(path_, file_.takeError()));
    return -1;
  }

  static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t(0);
  os::InputFile file_;
  std::string path_;
  std::uint64_t position_ = 0;
};

}  // namespace

FolderVolume::FolderVolume(std::string root) : root_(std::move(root)) {}

void FolderVolume::setCurrentDirectory(std::vector<std::string> components, std::string hostPath) {
  current_ = std::move(components);
  currentHostPath_ = std::move(hostPath);
}

// A directory inside the current one is reached from there.
std::string FolderVolume::hostPathOf(VolumePath directory) const {
  std::string path = root_;
  std::size_t from = 0;
  // The size test must come first, as std::equal reads as many components of `directory` as
  // `current_` has. With root "/srv/bbs" and current directory A, B reached as ".", the path A, B,
  // C joins only C to ".", while A alone is built from the root. If the current directory is the
  // volume's root, `current_` is empty and every path starts from it.
  if (!currentHostPath_.empty() && directory.size() >= current_.size() &&
      std::equal(current_.begin(), current_.end(), directory.begin())) {
    path = currentHostPath_;
    from = current_.size();
  }
  for (std::size_t i = from; i < directory.size(); ++i) path = joinHostPath(std::move(path), directory[i]);
  return path;
}

std::unique_ptr<EntrySearch> FolderVolume::search(VolumePath directory, std::string_view pattern,
                                                std::uint8_t mask) const {
  return std::make_unique<FolderSearch>(hostPathOf(directory), pattern, mask);
}

std::optional<VolumeEntry> FolderVolume::lookUp(VolumePath directory, std::string_view name) const {
  return folderEntryNamed(hostPathOf(directory), name, failures());
}

bool FolderVolume::isDirectoryNamed(VolumePath directory, std::string_view name) const {
  return folderDirectoryNamed(hostPathOf(directory), name, failures());
}

std::unique_ptr<VolumeFile> FolderVolume::open(VolumePath directory, std::string_view name) const {
  auto file = std::make_unique<FolderFile>();
  // An empty name gives null without a call to open and without a failure noted.
  if (name.empty() || !file->open(joinHostPath(hostPathOf(directory), name), failures()))
    return nullptr;
  return file;
}

ListingTotals FolderVolume::writeListing(char drive, ListingOutput& out, unsigned threads) const {
  return walkFolderTree(drive, root_, out, walkShapeForThisMachine(threads));
}

std::optional<HiddenFile> FolderVolume::hiddenFile(VolumePath directory,
                                                 std::string_view pattern) const {
  return hiddenFolderFile(hostPathOf(directory), pattern);
}

std::optional<std::string> FolderVolume::hostFolderOf(VolumePath directory) const {
  // Inside the current directory this can be relative, such as ".", and then holds only while the
  // process stays in that directory; describe gives the path from the root.
  return hostPathOf(directory);
}

std::string FolderVolume::describe(VolumePath path) const {
  std::string shown = root_;
  for (const std::string& name : path) shown = joinHostPath(std::move(shown), name);
  return shown;
}

}  // namespace vorna
