/*
 * Sorts host entries into files, directories and things DOS does not see, and gathers the facts
 * behind an entry's attribute byte. The type from the directory read can rule an entry out early,
 * while stat settles links and unknown types. entryAttributes then has entryFacts ask the host and
 * passes the result to dosAttributes. The sources are asked in the order in which dosBitsSource
 * ranks them, so an answer from one spares the look-ups after it.
 */
#include "platform/volume/folder/folder_entry.h"

#include <optional>
#include <string>

#include "platform/os/process.h"

namespace vorna {

FolderEntryKind kindByType(os::EntryType type) {
  switch (type) {
    case os::EntryType::regular: return FolderEntryKind::file;
    case os::EntryType::directory: return FolderEntryKind::directory;
    case os::EntryType::other: return FolderEntryKind::none;
    case os::EntryType::unknown: break;
  }
  return FolderEntryKind::unknown;
}

FolderEntryKind kindByStat(const std::optional<os::EntryStat>& stat) {
  if (!stat) return FolderEntryKind::none;
  if (stat->isRegular) return FolderEntryKind::file;
  if (stat->isDirectory) return FolderEntryKind::directory;
  return FolderEntryKind::none;
}

std::optional<std::uint64_t> sidecarSize(const os::Directory& parent, std::string_view name) {
  std::string sidecar(kAttributeSidecarPrefix);
  sidecar.append(name);
  auto st = parent.statChild(sidecar);
  // An empty sidecar gives 0, not nothing: it still counts as the source, with clear bits, so
  // ".profile" beside one is not hidden by its dot.
  if (!st || !st->isRegular) return std::nullopt;
  return st->size;
}

FolderEntryFacts entryFacts(const os::Directory& parent, std::string_view name,
                          FolderEntryFacts facts, std::optional<std::string>& attrib,
                          const os::Directory* self, bool fileSystemMayKeepBits,
                          bool mayHaveSidecar) {
  if (fileSystemMayKeepBits) facts.fileSystemBits = parent.childFileSystemDosBits(name);
  if (facts.fileSystemBits) return facts;
  attrib = self ? self->dosAttrib() : parent.childDosAttrib(name);
  if (attrib) facts.dosAttrib = std::string_view(*attrib);
  // The sidecar counts only where user.DOSATTRIB says nothing.
  if (mayHaveSidecar && !(attrib && bitsFromDosAttrib(*attrib)))
    facts.sidecarSize = sidecarSize(parent, name);
  return facts;
}

std::uint8_t entryAttributes(const os::Directory& parent, std::string_view name,
                             FolderEntryFacts facts, const os::Directory* self,
                             bool fileSystemMayKeepBits, bool mayHaveSidecar) {
  // Lives here because the facts only hold a view into it, which dosAttributes reads before this
  // function returns.
  std::optional<std::string> attrib;
  return dosAttributes(name, entryFacts(parent, name, facts, attrib, self, fileSystemMayKeepBits,
                                        mayHaveSidecar));
}

ListingStamp folderListingStamp(std::int64_t modified) {
  auto local = os::localTime(modified);
  // A time that cannot be converted gives a default stamp, not an error.
  if (!local) return ListingStamp{};
  return {local->year, local->month, local->day, local->hour, local->minute};
}

}  // namespace vorna
