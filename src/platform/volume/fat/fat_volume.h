// A FAT volume read from a disk image (or a block device) as a DOS volume:
// names, attribute bytes, sizes and times as the directory entries hold
// them, entries in the order in which they stand, files read along their
// cluster chains. Damage met on the way (a chain that loops or leaves the
// volume, a directory that holds an ancestor) and a read of the image that
// fails are what the volume cannot answer: they are reported with the
// image's name, and that directory or file reads as one that cannot be read.
// One thread at a time, as the reader's cache is one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fat/block_source.h"
#include "platform/fat/file_system.h"
#include "platform/volume/fat/directory_places.h"
#include "platform/volume/fat/listed_files.h"
#include "platform/volume/volume.h"

namespace vorna {

class FatVolume final : public Volume {
 public:
  // `image` names the image as the port's lines name it; `sources` are the
  // blocks under the volume (the image, a partition's window on it), kept
  // as long as the volume, which reads through the last of them.
  FatVolume(std::string image, std::vector<std::unique_ptr<fat::BlockSource>> sources,
            std::unique_ptr<fat::FileSystem> fileSystem);
  FatVolume(const FatVolume&) = delete;
  FatVolume& operator=(const FatVolume&) = delete;
  // The reader first, then the sources from the last one down: each stands
  // on the one before it.
  ~FatVolume() override;

  std::unique_ptr<EntrySearch> search(VolumePath directory, std::string_view pattern,
                                      std::uint8_t mask) const override;
  std::optional<VolumeEntry> lookUp(VolumePath directory, std::string_view name) const override;
  // A directory that the run has met before is known without a read.
  bool isDirectoryNamed(VolumePath directory, std::string_view name) const override;
  std::unique_ptr<VolumeFile> open(VolumePath directory, std::string_view name) const override;
  // One walk, depth first, each directory's entries in directory order;
  // up to `threads` - 1 helpers (4 at most) read its next sectors ahead.
  ListingTotals writeListing(char drive, ListingOutput& out, unsigned threads) const override;
  // The image and the path in it: "bbs.img:\UUCP\SPOOL".
  std::string describe(VolumePath path) const override;

  // What went wrong, as a failure names it: the image and the reader's words.
  VolumeFailure failure(fat::Status status, const std::string& problem) const;

  // The directory that the stored names `directory` lead to, resolved from
  // the deepest directory on the way that the run has met before; a
  // failure on the way is kept for takeFailure.
  std::optional<DirectoryAt> directoryAt(VolumePath directory) const;
  fat::FileSystem& reader() const { return *fileSystem_; }
  // A directory that the walk has read, so that the X files it lists are
  // later found without a walk from the root.
  void rememberDirectory(VolumePath directory, const DirectoryAt& at) const {
    places_.remember(directory, {}, at);
  }
  // An X file that the walk has listed from the directory at `cluster`, so
  // that it is later looked up and opened without a scan of that directory.
  void rememberListedFile(std::uint32_t cluster, const fat::EntryView& entry) const {
    listedFiles_.remember(fileSystem_->geometry().directoryKey(cluster), entry);
  }

 private:
  // The entry stored as `name` in the directory that `reader` reads, the
  // names compared on the stored bytes.
  std::optional<fat::EntrySlot> entryNamed(fat::DirectoryReader reader,
                                           std::string_view name) const;
  // The entry stored as `name` in the directory `at`: a listed X file's
  // without a read, any other's by a scan.
  std::optional<fat::EntrySlot> entryIn(const DirectoryAt& at, std::string_view name) const;

  std::string image_;
  std::vector<std::unique_ptr<fat::BlockSource>> sources_;
  std::unique_ptr<fat::FileSystem> fileSystem_;
  mutable DirectoryPlaces places_;
  mutable ListedFiles listedFiles_;
};

}  // namespace vorna
