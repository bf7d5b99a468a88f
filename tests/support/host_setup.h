// Set-ups for runs that reach the host search, and what the run said from
// "Searching for *.X files..." on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/checker_run.h"
#include "support/tree.h"

namespace vorna::test {

// The good set-up with another HOST: line; `spoolFile` false removes the one
// X file of C:\UUCP\SPOOL, so the search goes on to "bad\" and the drive.
inline void writeHostSetup(const TempTree& tree, std::string_view hostLine = "HOST: gate",
                           bool spoolFile = true) {
  writeGoodSetup(tree);
  std::vector<std::string> lines = goodControlLines();
  for (std::string& line : lines)
    if (line.rfind("HOST:", 0) == 0) line = std::string(hostLine);
  tree.writeFile("DAXL/VORNA.CTL", dosText(lines));
  if (!spoolFile) std::filesystem::remove(tree.path("UUCP/SPOOL/X0001.X"));
}

// The console from the search's first line on, as lines; a last line
// without its line end is marked, so that it compares unequal.
inline std::vector<std::string> searchLines(const CheckerRun& run) {
  std::size_t at = run.console.find("Searching for *.X files...\n");
  if (at == std::string::npos) return {};
  return consoleLines(std::string_view(run.console).substr(at));
}

}  // namespace vorna::test
