/*
 * Walks a FAT directory for entries that pass a name pattern and an attribute mask, and reads file
 * bytes at an offset. Both classes turn a reader status other than ok or end into a stored
 * failure, which the caller collects through takeFailure.
 */
#include "platform/volume/fat/fat_entries.h"

#include <climits>
#include <span>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"

namespace vorna {

FatSearch::FatSearch(const FatVolume& volume, fat::DirectoryReader reader,
                     std::string_view pattern, std::uint8_t mask)
    : volume_(&volume), reader_(std::move(reader)), pattern_(pattern), mask_(mask) {}

std::optional<VolumeEntry> FatSearch::next() {
  if (!reader_) return std::nullopt;
  fat::Entry entry;
  for (;;) {
    fat::Status status = reader_->next(entry);
    if (status == fat::Status::end) break;
    if (status != fat::Status::ok) {
      if (!failure_) failure_ = volume_->failureOf(status, reader_->problem());
      break;
    }
    if (nameMatchesPattern(entry.name, pattern_) && searchMaskAdmits(mask_, entry.attributes))
      return volumeEntryOf(entry);
  }
  // Dropping the reader makes later calls return nothing, after damage as well as after the end.
  reader_.reset();
  return std::nullopt;
}

std::optional<VolumeFailure> FatSearch::takeFailure() {
  std::optional<VolumeFailure> failure = std::move(failure_);
  // Moving from an optional leaves it engaged, so without the reset a second call would give a
  // moved-from failure.
  failure_.reset();
  return failure;
}

long FatFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  // The count is returned as a long, so a larger request is cut to fit.
  if (size > std::size_t(LONG_MAX)) size = std::size_t(LONG_MAX);
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
  fat::Status status = reader_.read(offset, std::span<std::uint8_t>(bytes, size), got);
  if (status == fat::Status::ok || status == fat::Status::end) return long(got);
  failure_ = volume_.failureOf(status, reader_.problem());
  return -1;
}

std::optional<VolumeFailure> FatFile::takeFailure() {
  std::optional<VolumeFailure> failure = std::move(failure_);
  failure_.reset();
  return failure;
}

}  // namespace vorna
