#include "platform/directory_search.h"

#include <algorithm>

#include "platform/dos_attributes.h"
#include "platform/dos_name.h"
#include "platform/entry_attributes.h"
#include "platform/os.h"

namespace vorna {
namespace {

constexpr std::size_t kBatchSize = 256;

bool nameBefore(const SearchHit& a, const SearchHit& b) { return a.name < b.name; }

// The DOS attribute byte of one entry, or nothing when it is no file and no
// directory (a FIFO, a device, a dangling link).
std::optional<std::uint8_t> attributesOfHostEntry(const os::Directory& dir,
                                                    const os::DirEntry& entry) {
  if (entry.type == os::EntryType::other) return std::nullopt;
  auto st = dir.statChild(entry.name);
  if (!st || (!st->isRegular && !st->isDirectory)) return std::nullopt;
  HostEntryFacts facts;
  facts.isDirectory = st->isDirectory;
  facts.ownerMayWrite = st->ownerMayWrite;
  return entryAttributes(dir, entry.name, facts);
}

}  // namespace

std::optional<std::uint8_t> attributesOfEntry(const std::string& directory, std::string_view name) {
  os::Directory dir;
  if (name.empty() || !dir.open(directory)) return std::nullopt;
  os::DirEntry entry;
  entry.name = name;
  return attributesOfHostEntry(dir, entry);
}

void DirectorySearch::clear() {
  directory_.clear();
  pattern_.clear();
  batch_.clear();
  lastGiven_.clear();
  gaveAny_ = false;
  moreInDirectory_ = false;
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

std::optional<SearchHit> DirectorySearch::next() {
  if (batch_.empty() && moreInDirectory_) refill();
  if (batch_.empty()) return std::nullopt;
  SearchHit hit = std::move(batch_.back());
  batch_.pop_back();
  lastGiven_ = hit.name;
  gaveAny_ = true;
  return hit;
}

// Collects the smallest names after the last one given, at most a batch.
void DirectorySearch::refill() {
  moreInDirectory_ = false;
  os::Directory dir;
  if (!dir.open(directory_)) return;
  os::DirEntry entry;
  while (dir.readEntry(entry)) {
    if (gaveAny_ && entry.name <= std::string_view(lastGiven_)) continue;
    if (!nameMatchesPattern(entry.name, pattern_)) continue;
    if (batch_.size() == kBatchSize && entry.name >= std::string_view(batch_.front().name)) {
      moreInDirectory_ = true;
      continue;
    }
    auto attributes = attributesOfHostEntry(dir, entry);
    if (!attributes || !searchMaskAdmits(mask_, *attributes)) continue;
    if (batch_.size() == kBatchSize) {
      std::pop_heap(batch_.begin(), batch_.end(), nameBefore);
      batch_.pop_back();
      moreInDirectory_ = true;
    }
    batch_.push_back({std::string(entry.name), *attributes});
    std::push_heap(batch_.begin(), batch_.end(), nameBefore);
  }
  std::sort_heap(batch_.begin(), batch_.end(), nameBefore);
  std::reverse(batch_.begin(), batch_.end());
}

}  // namespace vorna
