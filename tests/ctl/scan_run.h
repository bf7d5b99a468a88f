// Helpers shared by the end-to-end tests of the VORNA.CTL scan.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/checker_run.h"
#include "support/same_bytes.h"

namespace vorna::test {

// The good set-up's control lines with the line of `key` replaced by
// `replacement` (no lines: the key's line is dropped).
inline std::vector<std::string> replaceLine(std::vector<std::string> lines,
                                            std::string_view key,
                                            const std::vector<std::string>& replacement) {
  for (auto at = lines.begin(); at != lines.end(); ++at) {
    if (std::string_view(*at).substr(0, key.size()) != key) continue;
    at = lines.erase(at);
    lines.insert(at, replacement.begin(), replacement.end());
    return lines;
  }
  ADD_FAILURE() << "no line for " << key;
  return lines;
}

inline std::vector<std::string> withLine(std::string_view key,
                                         const std::vector<std::string>& replacement) {
  return replaceLine(goodControlLines(), key, replacement);
}

// What every run that reaches the scan shows first, followed by `more`.
inline std::vector<std::string> scanOutput(const std::vector<std::string>& more) {
  std::vector<std::string> lines = {std::string(kBanner), "", "Checking VORNA.CTL..."};
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// A scan that passed: the console and the log open with these lines and the
// verdict; what later phases report after it is theirs.
inline void expectScanPassed(const CheckerRun& run) {
  std::vector<std::string> head = scanOutput({"No fatal errors found."});
  std::string console = consoleText(head);
  std::string log = logText(head);
  EXPECT_EQ(run.console.substr(0, console.size()), console);
  ASSERT_TRUE(run.log);
  EXPECT_EQ(run.log->substr(0, log.size()), log);
}

// A run that ended in the scan or the tally: the whole console and log.
inline void expectScanEnded(const CheckerRun& run, const std::vector<std::string>& more,
                            int exitCode) {
  std::vector<std::string> lines = scanOutput(more);
  EXPECT_EQ(run.exitCode, exitCode);
  EXPECT_PRED_FORMAT2(sameBytes, run.console, consoleText(lines));
  EXPECT_PRED_FORMAT2(sameBytes, run.log, logText(lines));
}

}  // namespace vorna::test
