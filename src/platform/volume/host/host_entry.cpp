/*
 * Translates what the host system reports about an entry into the volume's terms: kind, DOS
 * attribute byte, failure and time stamp. A directory read gives a first kind by type, and a stat
 * settles it where that type is unknown.
 */
#include "platform/volume/host/host_entry.h"

#include <optional>
#include <string>

#include "platform/os/process.h"

namespace vorna {

HostEntryKind kindByType(os::EntryType type) {
  switch (type) {
    case os::EntryType::regular: return HostEntryKind::file;
    case os::EntryType::directory: return HostEntryKind::directory;
    case os::EntryType::other: return HostEntryKind::none;
    // Kept apart from none, so that the caller can still find out by a stat or by opening the
    // entry.
    case os::EntryType::unknown: break;
  }
  return HostEntryKind::unknown;
}

HostEntryKind kindByStat(const std::optional<os::EntryStat>& stat) {
  if (!stat) return HostEntryKind::none;
  if (stat->isRegular) return HostEntryKind::file;
  if (stat->isDirectory) return HostEntryKind::directory;
  return HostEntryKind::none;
}

std::uint8_t entryAttributes(const os::Directory& parent, std::string_view name,
                             HostEntryFacts facts, const os::Directory* self,
                             bool fileSystemMayKeepBits) {
  if (fileSystemMayKeepBits) facts.fileSystemBits = parent.childFileSystemDosBits(name);
  std::optional<std::string> attrib;
  // The attribute is read only when the file system gave no bits, because those take precedence in
  // dosBitsSource.
  if (!facts.fileSystemBits) attrib = self ? self->dosAttrib() : parent.childDosAttrib(name);
  // The facts hold just a view, so attrib must live until dosAttributes returns.
  if (attrib) facts.dosAttrib = std::string_view(*attrib);
  return dosAttributes(name, facts);
}

std::optional<VolumeFailure> hostFailure(std::string_view hostPath, int error) {
  if (os::answersDosQuestion(error)) return std::nullopt;
  VolumeFailure failure;
  failure.where = "host path ";
  failure.where.append(hostPath);
  failure.why = os::errorText(error);
  return failure;
}

ListingStamp hostListingStamp(std::int64_t modified) {
  auto local = os::localTime(modified);
  if (!local) return ListingStamp{};
  return {local->year, local->month, local->day, local->hour, local->minute};
}

}  // namespace vorna
