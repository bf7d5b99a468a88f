#include "platform/volume/fat/directory_places.h"

#include <algorithm>

namespace vorna {
namespace {

bool leads(const std::vector<std::string>& names, VolumePath path) {
  return names.size() <= path.size() && std::equal(names.begin(), names.end(), path.begin());
}

}  // namespace

std::size_t DirectoryPlaces::longestKnown(VolumePath path, DirectoryAt& at) {
  Place* best = nullptr;
  for (Place& place : places_) {
    if (place.lastUse == 0 || !leads(place.names, path)) continue;
    if (!best || place.names.size() > best->names.size()) best = &place;
  }
  if (!best) {
    at = DirectoryAt{};
    return 0;
  }
  best->lastUse = ++clock_;
  at = best->at;
  return best->names.size();
}

DirectoryPlaces::Place* DirectoryPlaces::find(VolumePath path, std::string_view last) {
  std::size_t length = path.size() + (last.empty() ? 0 : 1);
  for (Place& place : places_) {
    bool same = place.lastUse != 0 && place.names.size() == length &&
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
  return find(path, last) != nullptr;
}

void DirectoryPlaces::remember(VolumePath path, std::string_view last, const DirectoryAt& at) {
  if (path.empty() && last.empty()) return;
  if (find(path, last)) return;
  Place* slot = &*std::min_element(places_.begin(), places_.end(), [](const Place& a, const Place& b) {
    return a.lastUse < b.lastUse;
  });
  slot->names.assign(path.begin(), path.end());
  if (!last.empty()) slot->names.emplace_back(last);
  slot->at = at;
  slot->lastUse = ++clock_;
}

}  // namespace vorna
