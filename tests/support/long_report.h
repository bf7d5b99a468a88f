// A good set-up with a long report: its NEWS.LST names `boards` boards that
// the host's CONFIG.CTL lacks, one report line each, for the tests that need
// a run still going (or a log grown) when they act.
#pragma once

#include <string>

#include "boards/config_records.h"
#include "support/checker_run.h"

namespace vorna::test {

// Boards enough for a report far longer than a pipe holds, so that the run
// waits on its reader and is still going whenever a test looks or signals.
inline constexpr int kLongReportBoards = 20000;
// Boards enough for some 8 MB of report, far more than one console block.
inline constexpr int kVeryLongReportBoards = 100000;

// CONFIG.CTL with one board and a NEWS.LST of `boards` others.
inline void writeUnknownBoards(const TempTree& tree, int boards) {
  tree.writeFile("DAXL/CONFIG.CTL", versionRecord(1, 2) + boardRecord("GENERAL"));
  std::string news;
  for (int n = 0; n < boards; ++n) news += "nosuchboard" + std::to_string(n) + ".group\r\n";
  tree.writeFile("DAXL/NEWS.LST", news);
}

inline void writeLongReport(const TempTree& tree, int boards) {
  writeGoodSetup(tree);
  writeUnknownBoards(tree, boards);
}

}  // namespace vorna::test
