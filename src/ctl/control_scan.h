// The scan of VORNA.CTL and what it keeps for the later phases.
#pragma once

#include <array>
#include <string>

#include "ctl/control_keys.h"

namespace vorna {

class Run;

using KeyCounts = std::array<unsigned long, kRequiredKeyCount>;

struct ControlScanResults {
  KeyCounts keyCounts{};
  std::string hostName;
  std::string uucpInDirectory;
  std::string boardName;
  std::string topicBoardName;
};

// Reads vorna.ctl to its end, checking each recognised key as it goes.
void scanControlFile(Run& run, ControlScanResults& results);

}  // namespace vorna
