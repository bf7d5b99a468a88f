#include "platform/volume/folder/folder_search.h"

#include <algorithm>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"
#include "platform/os/host_path.h"
#include "platform/volume/folder/folder_entry.h"
#include "platform/volume/folder/folder_order.h"

namespace vorna {
namespace {

constexpr std::size_t kBatchSize = 256;

bool searchedBefore(const FolderSearch::Candidate& a, const FolderSearch::Candidate& b) {
  return comesFirstInSearch(a.name, b.name);
}

// One entry as DOS sees it, or nothing when it is no file and no directory
// (a FIFO, a device, a dangling link). `mayHaveSidecar` false: the directory
// was read whole and holds no attribute sidecar.
std::optional<VolumeEntry> entryOf(const os::Directory& dir, std::string_view name,
                                   os::EntryType type, bool mayHaveSidecar) {
  if (kindByType(type) == FolderEntryKind::none) return std::nullopt;
  auto st = dir.statChild(name);
  FolderEntryKind kind = kindByStat(st);
  if (kind == FolderEntryKind::none) return std::nullopt;
  FolderEntryFacts facts;
  facts.isDirectory = kind == FolderEntryKind::directory;
  facts.ownerMayWrite = st->ownerMayWrite;
  VolumeEntry entry;
  entry.name = std::string(name);
  entry.attributes = entryAttributes(dir, name, facts, nullptr, true, mayHaveSidecar);
  entry.size = facts.isDirectory ? 0 : st->size;
  return entry;
}

// Keeps the first failure that DOS has no answer for.
void keepFailure(FailureRecord& failures, std::string_view hostPath, int error) {
  if (!failures.held()) failures.note(callFailure(hostPath, error));
}

}  // namespace

std::optional<VolumeEntry> folderEntryNamed(const std::string& directory, std::string_view name,
                                            FailureRecord& failures) {
  os::Directory dir;
  if (name.empty() || isAttributeSidecarName(name)) return std::nullopt;
  if (!dir.open(directory)) {
    keepFailure(failures, directory, dir.takeError());
    return std::nullopt;
  }
  auto entry = entryOf(dir, name, os::EntryType::unknown, true);
  keepFailure(failures, joinHostPath(directory, name), dir.takeError());
  return entry;
}

bool folderDirectoryNamed(const std::string& directory, std::string_view name,
                          FailureRecord& failures) {
  os::Directory dir;
  if (name.empty() || isAttributeSidecarName(name)) return false;
  if (!dir.open(directory)) {
    keepFailure(failures, directory, dir.takeError());
    return false;
  }
  bool isDirectory = kindByStat(dir.statChild(name)) == FolderEntryKind::directory;
  if (!isDirectory) keepFailure(failures, joinHostPath(directory, name), dir.takeError());
  return isDirectory;
}

void FolderSearch::noteFailure(std::string_view name) {
  int error = dir_.takeError();
  keepFailure(failures(), name.empty() ? directory_ : joinHostPath(directory_, name), error);
}

FolderSearch::FolderSearch(std::string directory, std::string_view pattern, std::uint8_t mask)
    : directory_(std::move(directory)), pattern_(pattern), mask_(mask) {
  if (!pattern_.empty()) refill();  // a root is no entry of anything
}

// The attributes are looked up only for the names taken in turn, so that a
// probe that wants one hit pays for one entry, not for the whole batch.
std::optional<VolumeEntry> FolderSearch::next() {
  for (;;) {
    if (batch_.empty() && moreInDirectory_) refill();
    if (batch_.empty()) {
      dir_.close();
      return std::nullopt;
    }
    Candidate candidate = std::move(batch_.back());
    batch_.pop_back();
    lastTaken_ = candidate.name;
    tookAny_ = true;
    auto entry = entryOf(dir_, candidate.name, candidate.type, sidecars_);
    noteFailure(candidate.name);
    if (entry && searchMaskAdmits(mask_, entry->attributes)) return entry;
  }
}

// Collects the first matching names in search order after the last one
// taken, at most a batch. A directory entry is left out at once when the
// mask refuses directories, as the entry's type already says what it is.
void FolderSearch::refill() {
  moreInDirectory_ = false;
  if (!dir_.open(directory_)) {
    noteFailure({});
    return;
  }
  if (!dir_.listable()) {
    // A directory that may be entered but not read answers for a name
    // written in its exact spelling; whether a sidecar is beside it only a
    // look can tell.
    sidecars_ = true;
    if (!tookAny_ && !hasWildcards(pattern_) && !isAttributeSidecarName(pattern_))
      batch_.push_back({pattern_, os::EntryType::unknown});
    return;
  }
  os::DirEntry entry;
  while (dir_.readEntry(entry)) {
    // The sidecars are no entries; one seen makes each entry's worth a look.
    if (isAttributeSidecarName(entry.name)) {
      sidecars_ = true;
      continue;
    }
    if (tookAny_ && !comesFirstInSearch(lastTaken_, entry.name)) continue;
    FolderEntryKind kind = kindByType(entry.type);
    if (kind == FolderEntryKind::none) continue;
    if (kind == FolderEntryKind::directory && !(mask_ & kAttrDirectory)) continue;
    if (!nameMatchesPattern(entry.name, pattern_)) continue;
    if (batch_.size() == kBatchSize) {
      if (!comesFirstInSearch(entry.name, batch_.front().name)) {
        moreInDirectory_ = true;
        continue;
      }
      std::pop_heap(batch_.begin(), batch_.end(), searchedBefore);
      batch_.pop_back();
      moreInDirectory_ = true;
    }
    batch_.push_back({std::string(entry.name), entry.type});
    std::push_heap(batch_.begin(), batch_.end(), searchedBefore);
  }
  noteFailure({});  // a read that ended before the last entry
  std::sort_heap(batch_.begin(), batch_.end(), searchedBefore);
  std::reverse(batch_.begin(), batch_.end());
}

}  // namespace vorna
