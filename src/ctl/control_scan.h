// The scan of VORNA.CTL and what it keeps for the later phases.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vorna {

// The thirteen required keys, in the order the tally reports them.
enum RequiredKey : std::size_t {
  kUucico, kScanMinutes, kHost, kDomain, kOrganization, kBoard, kUucpIn,
  kUucpOut, kEnclosure, kUserLog, kLogFile, kMailLog, kUucpName,
  kRequiredKeyCount
};

using KeyCounts = std::array<unsigned long, kRequiredKeyCount>;

struct ControlScanResults {
  KeyCounts keyCounts{};
  std::string hostName;
  std::string uucpInDirectory;
  std::string boardName;
  std::string topicBoardName;
};

// Reads vorna.ctl to its end, checking each recognised key as it goes.
void scanControlFile(ControlScanResults& results);

}  // namespace vorna
