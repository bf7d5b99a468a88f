// VORNACHK_TRACE=1: how a run sees the host, one line each on standard
// error. First the drive table, then, for every DOS path that a check looks
// up, the path as DOS resolved it, where on the host it was looked up, and
// what was found there, or why nothing was. The disk calls here where each
// look-up ends; with the trace off it asks one flag and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/volume/volume.h"

namespace vorna {

struct DriveTable;
class PortNotes;

// How the walk of one DOS path went, kept only while the trace is on.
struct LookUpTrail {
  std::optional<DosPath> resolved;  // nothing: the drive letter is no letter
  const Volume* volume = nullptr;
  // The stored names of the directories found on the way: where the walk
  // stopped, or the directory that holds the last component.
  std::vector<std::string> reached;
  // The component that named no directory there, as written; empty when
  // the walk reached the last component.
  std::string missing;
  bool wildcardsOnTheWay = false;  // the missing component held wildcards
};

class DiskTrace {
 public:
  explicit DiskTrace(PortNotes& notes) : notes_(notes) {}

  bool on() const { return on_; }
  // Turns the trace on and tells the drive table: each letter that a
  // variable maps, what the others are, and the current drive and directory.
  void start(const DriveTable& table);

  // A search that a probe made (`mask` as the probe gave it), and the first
  // entry that it gave, or nothing.
  void searched(std::string_view written, const LookUpTrail& trail, std::uint8_t mask,
                const VolumeEntry* first) const;
  // The file that an open took (its stored name) and whether it opened, or
  // nothing when no file was there to open.
  void opened(std::string_view written, const LookUpTrail& trail, const std::string* name,
              bool open) const;
  // A path whose attributes DOS does not look up at all (wildcards, a
  // trailing "\" or ":").
  void notLookedUp(std::string_view written) const;
  // The drive listing of `drive` (no volume: no such drive) into the host
  // file `listingPath`, and whether it was written whole.
  void listed(char drive, const Volume* volume, std::string_view listingPath,
              bool complete) const;

 private:
  void tell(const std::string& text) const;
  // "<DOS path> -> <host path>"
  std::string lookedUpText(const LookUpTrail& trail, const std::string* name) const;
  // Why a look-up that reached its directory found nothing that `admits`
  // (a search mask) lets through.
  std::string whyNothing(const LookUpTrail& trail, std::uint8_t admits) const;

  PortNotes& notes_;
  bool on_ = false;
};

}  // namespace vorna
