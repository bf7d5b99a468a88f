#include "platform/directory_search.h"

#include <algorithm>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"
#include "platform/entry_attributes.h"
#include "platform/os/directory.h"
#include "platform/os/host_path.h"
#include "platform/os/process.h"

namespace vorna {
namespace {

constexpr std::size_t kBatchSize = 256;

bool nameBefore(const DirectorySearch::Candidate& a, const DirectorySearch::Candidate& b) {
  return a.name < b.name;
}

// The DOS attribute byte of one entry, or nothing when it is no file and no
// directory (a FIFO, a device, a dangling link).
std::optional<std::uint8_t> attributesOfHostEntry(const os::Directory& dir,
                                                    const os::DirEntry& entry,
                                                    bool mayHaveSidecar) {
  if (entry.type == os::EntryType::other) return std::nullopt;
  auto st = dir.statChild(entry.name);
  if (!st || (!st->isRegular && !st->isDirectory)) return std::nullopt;
  HostEntryFacts facts;
  facts.isDirectory = st->isDirectory;
  facts.ownerMayWrite = st->ownerMayWrite;
  return entryAttributes(dir, entry.name, facts, nullptr, true, mayHaveSidecar);
}

// Keeps the first failure that DOS has no answer for.
void keepFailure(std::optional<HostCallFailure>& failure, std::string hostPath, int error) {
  if (failure || os::answersDosQuestion(error)) return;
  failure = HostCallFailure{std::move(hostPath), error};
}

}  // namespace

std::optional<std::uint8_t> attributesOfEntry(const std::string& directory, std::string_view name,
                                              std::optional<HostCallFailure>& failure) {
  os::Directory dir;
  if (name.empty() || isAttributeSidecarName(name)) return std::nullopt;
  if (!dir.open(directory)) {
    keepFailure(failure, directory, dir.takeError());
    return std::nullopt;
  }
  os::DirEntry entry;
  entry.name = name;
  auto attributes = attributesOfHostEntry(dir, entry, true);
  keepFailure(failure, joinHostPath(directory, name), dir.takeError());
  return attributes;
}

std::optional<HostCallFailure> DirectorySearch::takeFailure() {
  std::optional<HostCallFailure> failure = std::move(failure_);
  failure_.reset();
  return failure;
}

void DirectorySearch::noteFailure(std::string_view name) {
  int error = dir_.takeError();
  keepFailure(failure_, name.empty() ? directory_ : joinHostPath(directory_, name), error);
}

void DirectorySearch::clear() {
  dir_.close();
  dir_.takeError();
  failure_.reset();
  directory_.clear();
  pattern_.clear();
  batch_.clear();
  lastTaken_.clear();
  tookAny_ = false;
  moreInDirectory_ = false;
  sidecars_ = false;
}

std::optional<SearchHit> DirectorySearch::first(const HostLocation& where, std::uint8_t mask) {
  clear();
  if (where.last.empty()) return std::nullopt;  // a root is no entry of anything
  directory_ = where.directory;
  pattern_ = where.last;
  mask_ = mask;
  refill();
  return next();
}

// The attributes are looked up only for the names taken in turn, so that a
// probe that wants one hit pays for one entry, not for the whole batch.
std::optional<SearchHit> DirectorySearch::next() {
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
    os::DirEntry entry;
    entry.name = candidate.name;
    entry.type = candidate.type;
    auto attributes = attributesOfHostEntry(dir_, entry, sidecars_);
    noteFailure(entry.name);
    if (attributes && searchMaskAdmits(mask_, *attributes))
      return SearchHit{std::move(candidate.name), *attributes};
  }
}

// Collects the smallest matching names after the last one taken, at most a
// batch. A directory entry is left out at once when the mask refuses
// directories, as the entry's type already says what it is.
void DirectorySearch::refill() {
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
    if (tookAny_ && entry.name <= std::string_view(lastTaken_)) continue;
    if (entry.type == os::EntryType::other) continue;
    if (entry.type == os::EntryType::directory && !(mask_ & kAttrDirectory)) continue;
    if (!nameMatchesPattern(entry.name, pattern_)) continue;
    if (batch_.size() == kBatchSize) {
      if (entry.name >= std::string_view(batch_.front().name)) {
        moreInDirectory_ = true;
        continue;
      }
      std::pop_heap(batch_.begin(), batch_.end(), nameBefore);
      batch_.pop_back();
      moreInDirectory_ = true;
    }
    batch_.push_back({std::string(entry.name), entry.type});
    std::push_heap(batch_.begin(), batch_.end(), nameBefore);
  }
  noteFailure({});  // a read that ended before the last entry
  std::sort_heap(batch_.begin(), batch_.end(), nameBefore);
  std::reverse(batch_.begin(), batch_.end());
}

}  // namespace vorna
