// A DOS directory search over one host directory: the entries whose names
// match a pattern and whose attributes the mask admits, in byte order of
// their names. It holds one batch of names at a time, so a directory of any
// size costs the same memory, and the directory open while the search has
// names left to give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_location.h"
#include "platform/os/directory.h"

namespace vorna {

struct SearchHit {
  std::string name;
  std::uint8_t attributes = 0;
};

// A call on a host directory that failed: where, and the system's error.
struct HostCallFailure {
  std::string hostPath;
  int error = 0;
};

// The attribute byte of the entry named exactly `name` in the host directory
// `directory`, or nothing when no file or directory has that name. A call
// that failed for a reason DOS has no answer for is put in `failure`.
std::optional<std::uint8_t> attributesOfEntry(const std::string& directory, std::string_view name,
                                              std::optional<HostCallFailure>& failure);

class DirectorySearch {
 public:
  // `mask` as DOS takes it: read-only and archive never restrict a search,
  // and a volume-label bit makes it one that finds nothing here.
  std::optional<SearchHit> first(const HostLocation& where, std::uint8_t mask);
  std::optional<SearchHit> next();
  void clear();
  // The first call on the host that failed, for a reason DOS has no answer
  // for, since the last take: the search read on as if the entry were not
  // there.
  std::optional<HostCallFailure> takeFailure();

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
  std::vector<Candidate> batch_;  // a heap while filling; then sorted, largest first
  std::string lastTaken_;         // given or refused by the mask
  bool tookAny_ = false;
  bool moreInDirectory_ = false;
  std::optional<HostCallFailure> failure_;
  bool sidecars_ = false;  // the directory holds attribute sidecars, or may
};

}  // namespace vorna
