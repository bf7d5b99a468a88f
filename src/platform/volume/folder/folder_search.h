// A DOS directory search over one host folder: the entries whose names match
// a pattern and whose attributes the mask admits, in the host's search order.
// It holds one batch of names at a time, so a directory of any size costs the
// same memory, and the directory open while the search has names left to give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/directory.h"
#include "platform/volume/volume.h"

namespace vorna {

// The entry named exactly `name` in the host folder `directory`, or nothing
// when no file or directory has that name. A call that failed for a reason
// DOS has no answer for is noted in `failures`.
std::optional<VolumeEntry> folderEntryNamed(const std::string& directory, std::string_view name,
                                            FailureRecord& failures);

// Whether the entry named exactly `name` in the host folder `directory` is a
// directory (links followed), by one stat; failures as for folderEntryNamed.
bool folderDirectoryNamed(const std::string& directory, std::string_view name,
                          FailureRecord& failures);

class FolderSearch final : public EntrySearch {
 public:
  // `mask` as DOS takes it: read-only and archive never restrict a search,
  // and a volume-label bit makes it one that finds nothing here.
  FolderSearch(std::string directory, std::string_view pattern, std::uint8_t mask);
  // A call on the host that failed, for a reason DOS has no answer for, is
  // the search's failure: it reads on as if the entry were not there.
  std::optional<VolumeEntry> next() override;

  // A matching name not yet looked at, with the type the directory gave.
  struct Candidate {
    std::string name;
    os::EntryType type = os::EntryType::unknown;
  };

 private:
  void refill();
  void noteFailure(std::string_view name);

  os::Directory dir_;  // open while names are left to take
  std::string directory_;
  std::string pattern_;
  std::uint8_t mask_ = 0;
  std::vector<Candidate> batch_;  // a heap while filling; then sorted, first last
  std::string lastTaken_;         // given or refused by the mask
  bool tookAny_ = false;
  bool moreInDirectory_ = false;
  bool sidecars_ = false;  // the directory holds attribute sidecars, or may
};

}  // namespace vorna
