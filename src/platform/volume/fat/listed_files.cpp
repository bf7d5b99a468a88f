#include "platform/volume/fat/listed_files.h"

namespace vorna {

// FNV-1a over the directory's cluster and the name's bytes.
std::size_t ListedFiles::homeOf(std::uint32_t directory, std::string_view name) {
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash = 14695981039346656037ull;
  for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((directory >> shift) & 0xFF)) * kPrime;
  for (char c : name) hash = (hash ^ std::uint8_t(c)) * kPrime;
  return std::size_t(hash % kPlaces);
}

void ListedFiles::remember(std::uint32_t directory, const fat::EntryView& entry) {
  fat::ShortName name = entry.name();
  std::size_t home = homeOf(directory, name.view());
  for (std::size_t probe = 0; probe < kProbes; ++probe) {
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
    if (!place.used) return std::nullopt;
    if (place.directory == directory && place.entry.nameIs(name)) return place.entry;
  }
  return std::nullopt;
}

}  // namespace vorna
