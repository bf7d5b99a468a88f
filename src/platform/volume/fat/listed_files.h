// The directory entries of the X files that the walk has listed, so that
// their look-ups and opens once the listing is made do not read their
// directories again (by then the walk's later directories have taken the
// cache's room). A fixed table: an entry's place is chosen by a hash of its
// directory and name, and an entry, once in, stays, so that what the table
// gives is always the first entry of that name in directory order, as a
// scan would find it; what finds no room is found by a scan. What it holds
// is what a scan would find again: the image does not change under the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/fat/directory_entry.h"

namespace vorna {

class ListedFiles {
 public:
  // Room for the X files that a run reads (at most 500), four times over,
  // so that runs of taken places stay short.
  static constexpr std::size_t kPlaces = 2048;
  static constexpr std::size_t kProbes = 16;

  // `entry`, read from the directory whose key cluster is `directory`,
  // unless an entry of its name is held already.
  void remember(std::uint32_t directory, const fat::EntryView& entry);
  // The entry stored as `name` in that directory, when it is held.
  std::optional<fat::EntrySlot> find(std::uint32_t directory, std::string_view name) const;

 private:
  struct Place {
    fat::EntrySlot entry;
    std::uint32_t directory = 0;
    bool used = false;
  };
  static std::size_t homeOf(std::uint32_t directory, std::string_view name);

  std::array<Place, kPlaces> places_{};
};

}  // namespace vorna
