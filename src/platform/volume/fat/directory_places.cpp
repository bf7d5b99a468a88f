#include "platform/volume/fat/directory_places.h"

#include <algorithm>

#include "platform/volume/fat/fnv_hash.h"

namespace vorna {
namespace {

// One more name in a path's hash; its length goes in too, so that names
// holding any byte keep paths apart.
std::uint64_t hashWith(std::uint64_t hash, std::string_view name) {
  constexpr std::uint64_t kPrime = 1099511628211ull;
  return (fnvWith(hash, name) ^ (name.size() + 0x100)) * kPrime;
}

std::uint64_t pathHash(VolumePath path, std::string_view last) {
  std::uint64_t hash = kFnvStart;
  for (const std::string& name : path) hash = hashWith(hash, name);
  return last.empty() ? hash : hashWith(hash, last);
}

}  // namespace

std::size_t DirectoryPlaces::longestKnown(VolumePath path, DirectoryAt& at) {
  // The hashes of every leading part of the path, then the longest one known.
  std::array<std::uint64_t, 64> hashes{};
  std::size_t depth = std::min(path.size(), hashes.size() - 1);
  hashes[0] = kFnvStart;
  for (std::size_t i = 0; i < depth; ++i) hashes[i + 1] = hashWith(hashes[i], path[i]);
  for (std::size_t length = depth; length > 0; --length) {
    if (Place* place = find(path.first(length), {}, hashes[length])) {
      at = place->at;
      return length;
    }
  }
  at = DirectoryAt{};
  return 0;
}

DirectoryPlaces::Place* DirectoryPlaces::find(VolumePath path, std::string_view last,
                                              std::uint64_t hash) {
  std::size_t length = path.size() + (last.empty() ? 0 : 1);
  for (std::size_t probe = 0; probe < kProbes; ++probe) {
    Place& place = places_[(hash + probe) % kPlaces];
    bool same = place.lastUse != 0 && place.hash == hash && place.names.size() == length &&
                std::equal(path.begin(), path.end(), place.names.begin()) &&
                (last.empty() || place.names.back() == last);
    if (same) {
      place.lastUse = ++clock_;
      return &place;
    }
  }
  return nullptr;
}

bool DirectoryPlaces::knows(VolumePath path, std::string_view last) {
  return find(path, last, pathHash(path, last)) != nullptr;
}

void DirectoryPlaces::remember(VolumePath path, std::string_view last, const DirectoryAt& at) {
  if (path.empty() && last.empty()) return;
  std::uint64_t hash = pathHash(path, last);
  if (find(path, last, hash)) return;
  Place* slot = &places_[hash % kPlaces];
  for (std::size_t probe = 1; probe < kProbes; ++probe) {
    Place& place = places_[(hash + probe) % kPlaces];
    if (place.lastUse < slot->lastUse) slot = &place;
  }
  slot->names.assign(path.begin(), path.end());
  if (!last.empty()) slot->names.emplace_back(last);
  slot->at = at;
  slot->hash = hash;
  slot->lastUse = ++clock_;
}

}  // namespace vorna
