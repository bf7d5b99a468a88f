// A drive is a volume: the few questions DOS asks of a drive, answered by a
// host folder here, and as well by a FAT file system read from a disk image.
// Everything above (path resolution, the run's one current search, the
// probes, text and byte files, the drive listing, the trace and the hints
// about hidden files) asks a volume and nothing else; only the code that
// makes the volumes knows their kinds. A directory is named by the stored names that lead to it from the
// volume's root, so that each volume finds it again in its own way (a host
// path, a first cluster).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/listing_format.h"

namespace vorna {

class ListingOutput;

// The stored names of the directories from a volume's root down to one of its
// directories; empty for the root.
using VolumePath = std::span<const std::string>;

// What a volume could not answer for a reason that DOS has no answer for
// either: the host failing under a call (an I/O error, descriptors run out),
// or damage in an image. Not a missing entry nor one that may not be opened,
// which DOS answers itself. `where` names what failed, as a line about it
// names it ("host path /srv/bbs/UUCP"), and `why` says why.
struct VolumeFailure {
  std::string where;
  std::string why;
};

// How a failure travels up from a volume, and from its searches and files:
// the object keeps the first one, and the caller takes it once, as the
// system's own objects keep their first error.
class FailureRecord {
 public:
  void note(std::optional<VolumeFailure> failure) {
    if (!failure_) failure_ = std::move(failure);
  }
  std::optional<VolumeFailure> take() { return std::exchange(failure_, std::nullopt); }
  bool held() const { return failure_.has_value(); }

 private:
  std::optional<VolumeFailure> failure_;
};

// One entry of a directory, as DOS sees it.
struct VolumeEntry {
  std::string name;             // as the volume stores it: the exact bytes
  std::uint8_t attributes = 0;  // the DOS attribute byte; 0x10 for a directory
  std::uint64_t size = 0;
};

// The entries that one search of a directory gives, one at a time.
class EntrySearch {
 public:
  virtual ~EntrySearch() = default;
  // The next entry, or nothing when the search is exhausted.
  virtual std::optional<VolumeEntry> next() = 0;
  // The first failure since the last take; the search read on as if the
  // entry or the rest of the directory were not there.
  std::optional<VolumeFailure> takeFailure() { return failures_.take(); }

 protected:
  FailureRecord& failures() { return failures_; }

 private:
  FailureRecord failures_;
};

// Why DOS does not see a regular file that the volume holds: a user who
// finds it with ls, or in a tool of the image, cannot guess that its DOS bits
// hide it.
struct HiddenFile {
  std::string hostPath;  // where it is, in words for a user of the host
  std::string why;       // "its user.DOSATTRIB marks it hidden", and so on
};

// Which file of the host an open file is: its device and its number there.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t fileId = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A regular file of a volume, open for reading at any offset.
class VolumeFile {
 public:
  virtual ~VolumeFile() = default;
  // Up to `size` bytes from `offset`: how many were read, 0 at the end, -1
  // when the file cannot be read there.
  virtual long readAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  virtual std::uint64_t size() const = 0;
  // Why a read gave -1, when DOS has no answer for it: the first such
  // failure since the last take.
  std::optional<VolumeFailure> takeFailure() { return failures_.take(); }
  // The host path of the file, when it is a file of the host's own (a file
  // of a host folder, not one inside an image); else empty.
  virtual std::string hostPath() const { return {}; }
  // Which file of the host it is, where the host tells; else nothing.
  virtual std::optional<FileIdentity> identity() const { return std::nullopt; }

 protected:
  FailureRecord& failures() { return failures_; }

 private:
  FailureRecord failures_;
};

// What the drive listing wrote.
struct ListingTotals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  // Why the root could not be opened: nothing was walked. Empty when it was.
  std::string rootFailure;
  // The first directory passed over because the volume failed under it (an
  // I/O error, not a directory that may not be read), in words ("cannot
  // list C:\DIR (host path ...): reason"); the walk went on without it.
  // Empty when none was.
  std::string failure;
};

class Volume {
 public:
  virtual ~Volume() = default;

  // The entries of `directory` whose names match the DOS pattern `pattern`
  // (wildcards and fields, letter case aside) and whose attributes `mask`
  // admits, as DOS takes a search mask; in the volume's search order, "."
  // and ".." never. A directory that cannot be read gives nothing.
  virtual std::unique_ptr<EntrySearch> search(VolumePath directory, std::string_view pattern,
                                              std::uint8_t mask) const = 0;
  // The entry stored with exactly the bytes `name` in `directory`. A
  // failure that DOS has no answer for is kept for takeFailure.
  virtual std::optional<VolumeEntry> lookUp(VolumePath directory, std::string_view name) const = 0;
  // Whether the entry stored as `name` in `directory` is a directory: what a
  // path's components ask, which needs no more than the entry's kind.
  virtual bool isDirectoryNamed(VolumePath directory, std::string_view name) const {
    auto entry = lookUp(directory, name);
    return entry && (entry->attributes & kAttrDirectory);
  }
  // The regular file stored as `name` in `directory`, opened; nothing when
  // it is no file or cannot be opened, and then a failure as for lookUp.
  virtual std::unique_ptr<VolumeFile> open(VolumePath directory, std::string_view name) const = 0;
  // The stored name of the directory that the written component `name` of a
  // DOS path names inside `parent`: the exact name when that is a directory,
  // else the first directory in search order whose name matches it by DOS's
  // fields (letter case aside, a written trailing "." an empty extension),
  // hidden and system ones included. A directory that may be entered but
  // not read answers for the exact name alone. Nothing when none does, or
  // when the volume could not answer (a failure as for lookUp). One rule for
  // the paths a run asks about and for VORNACHK_CWD.
  std::optional<std::string> directoryNamed(VolumePath parent, const std::string& name) const;
  // The first failure of the questions above since the last take.
  std::optional<VolumeFailure> takeFailure() const { return failures_.take(); }
  // The drive listing of the whole volume, the root of drive `drive`, into
  // `out`: every directory that listingRole enters, depth first, each
  // directory's listed files in search order before its subdirectories are
  // entered. `threads` other than 0 bounds the threads a volume may walk with.
  virtual ListingTotals writeListing(char drive, ListingOutput& out, unsigned threads) const = 0;
  // The first regular file of `directory`, in search order, that matches
  // `pattern` and that DOS sees as hidden or system, and why, where the
  // volume can tell more than the attribute byte; nothing by default, where
  // the bits are the volume's own and the byte alone says it.
  virtual std::optional<HiddenFile> hiddenFile(VolumePath directory,
                                               std::string_view pattern) const;
  // The host folder that `directory` is, when the volume is a folder of the
  // host's own; nothing inside an image.
  virtual std::optional<std::string> hostFolderOf(VolumePath directory) const;
  // The run's current directory is `components` of this volume, which the
  // host reaches as `hostPath` (empty: the current directory is elsewhere).
  // Only a volume of host folders takes the short way there; others need not
  // know.
  virtual void setCurrentDirectory(std::vector<std::string> components, std::string hostPath);
  // Where the directory or entry that these stored names lead to is, in
  // words for a user of the host: a host path, or the image and the path in
  // it. By default the path on the volume, "\UUCP\SPOOL".
  virtual std::string describe(VolumePath directory) const;

 protected:
  // Where a question keeps what it could not answer.
  FailureRecord& failures() const { return failures_; }

 private:
  mutable FailureRecord failures_;
};

}  // namespace vorna
