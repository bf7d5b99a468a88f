#include "driver/run_driver.h"

#include "aliases/alias_check.h"
#include "boards/board_cross_check.h"
#include "ctl/control_scan.h"
#include "ctl/key_tally.h"
#include "driver/report.h"
#include "driver/run_control.h"
#include "hosts/host_search.h"
#include "platform/console.h"
#include "platform/probes.h"
#include "platform/process.h"

namespace vorna {
namespace {

constexpr std::string_view kHelpText[] = {
    "This utility will check for common problems in setting up VORNA on your",
    "system.  It will not write to or change any control files on your system.",
    "",
    "",
    "YOU MUST RUN THIS ON THE DAXL MACHINE WHILE THE BBS IS DOWN! IT WILL NOT",
    "WORK THROUGH A NETWORK OR MULTI-TASKER BECAUSE DRIVE PATH AND FILE ACCESS",
    "WILL NOT BE THE SAME!",
    "",
    "",
    "You should have all of your VORNA setup and control files in the \\DAXL",
    "directory.  Then run this program in the \\DAXL directory to check your",
    "setup.",
};

void showHelpAndEnd() {
  for (std::string_view line : kHelpText) reportLine(line);
  endRun(0);
}

// VORNA.CTL must be there, and neither of the older control files may be.
void checkControlFilesPresent() {
  if (!fileExists("vorna.ctl")) {
    reportLine("ERROR: VORNA.CTL not found.");
    reportLine("");
    reportLine("       You should use VORNA.CTL for your main VORNA control file.");
    endRun(1);
  }
  if (fileExists("vorna.cfg")) {
    reportLine("ERROR: Both VORNA.CTL and VORNA.CFG file are found. Erase VORNA.CFG");
    endRun(2);
  }
  if (fileExists("gorlix.cfg")) {
    reportLine("ERROR: Both VORNA.CTL and GORLIX.CFG file are found. Erase GORLIX.CFG");
    endRun(2);
  }
}

}  // namespace

void runChecker(std::string_view commandTail) {
  processStart();
  consoleStart();
  openReportLog();
  reportLine("* VornaCHK 0.3c *  VORNA parameter validation tool");
  reportLine("");
  if (commandTail.find('?') != std::string_view::npos) showHelpAndEnd();
  checkControlFilesPresent();
  reportLine("Checking VORNA.CTL...");

  ControlScanResults results;
  scanControlFile(results);
  requiredKeyTally(results.keyCounts);
  messageBoardCrossCheck(results);
  aliasListCheck();
  hostSearch(results.hostName, results.uucpInDirectory);
  reportLine("Done");
  endRun(0);
}

}  // namespace vorna
