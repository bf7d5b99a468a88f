/*
 * Stores entries by open addressing: remember and find probe the same run of places from homeOf,
 * and no place is ever freed, which the early end of a search relies on.
 */
#include "platform/volume/fat/listed_files.h"

#include "platform/volume/fat/fnv_hash.h"

namespace vorna {

// Over the directory's cluster, low byte first, then the name's bytes.
std::size_t ListedFiles::homeOf(std::uint32_t directory, std::string_view name) {
  const char cluster[] = {char(directory), char(directory >> 8), char(directory >> 16),
                          char(directory >> 24)};
  // The length is passed because a cluster number may hold zero bytes, where a plain C string
  // would end.
  std::uint64_t hash = fnvWith(fnvWith(kFnvStart, {cluster, sizeof cluster}), name);
  return std::size_t(hash % kPlaces);
}

void ListedFiles::remember(std::uint32_t directory, const fat::EntryView& entry) {
  fat::ShortName name = entry.name();
  std::size_t home = homeOf(directory, name.view());
  for (std::size_t probe = 0; probe < kProbes; ++probe) {
    // The run wraps round: from home 2040 it tries 2040 to 2047, then 0 to 7.
    Place& place = places_[(home + probe) % kPlaces];
    if (!place.used) {
      place = {fat::EntrySlot(entry), directory, true};
      return;
    }
    if (place.directory == directory && place.entry.nameIs(name.view())) return;
  }
}

std::optional<fat::EntrySlot> ListedFiles::find(std::uint32_t directory,
                                                std::string_view name) const {
  std::size_t home = homeOf(directory, name);
  for (std::size_t probe = 0; probe < kProbes; ++probe) {
    const Place& place = places_[(home + probe) % kPlaces];
    // remember takes the first free place of the run, so the entry cannot stand beyond one.
    if (!place.used) return std::nullopt;
    if (place.directory == directory && place.entry.nameIs(name)) return place.entry;
  }
  return std::nullopt;
}

}  // namespace vorna
