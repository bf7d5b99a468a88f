#include "driver/run_driver.h"

#include <new>
#include <optional>
#include <string>

#include "aliases/alias_check.h"
#include "boards/board_cross_check.h"
#include "ctl/control_scan.h"
#include "ctl/key_tally.h"
#include "run/control_file_notes.h"
#include "run/exit_codes.h"
#include "run/run.h"
#include "hosts/host_search.h"
#include "platform/terminal/console.h"
#include "platform/disk/drive_table_setup.h"
#include "platform/dos/visible_bytes.h"
#include "platform/terminal/keyboard.h"
#include "platform/os/directory_lock.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/os/terminal.h"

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

[[noreturn]] void showHelpAndEnd(Run& run) {
  for (std::string_view line : kHelpText) run.reportLine(line);
  run.endRun(0);
}

// VORNA.CTL must be there, and neither of the older control files may be.
void checkControlFilesPresent(Run& run) {
  Disk& disk = run.disk();
  if (!disk.fileExists("vorna.ctl")) {
    noteHiddenControlFile(run, "vorna.ctl");
    noteControlFileNearby(run, "vorna.ctl");
    run.reportLine("ERROR: VORNA.CTL not found.");
    run.reportLine("");
    run.reportLine("       You should use VORNA.CTL for your main VORNA control file.");
    run.endRun(1);
  }
  if (disk.fileExists("vorna.cfg")) {
    run.reportLine("ERROR: Both VORNA.CTL and VORNA.CFG file are found. Erase VORNA.CFG");
    run.endRun(2);
  }
  if (disk.fileExists("gorlix.cfg")) {
    run.reportLine("ERROR: Both VORNA.CTL and GORLIX.CFG file are found. Erase GORLIX.CFG");
    run.endRun(2);
  }
}

// Memory ran out: nothing more can be done safely but to say so and end,
// the terminal restored and a half-written listing removed.
void endOutOfMemory() { os::endAtOnce("vornachk: out of memory", kExitCheckNotMade); }

// One run at a time where the log and the listing are written: a second run
// there would empty or delete the first one's files. It stops before it
// touches the screen or either file. A lock that the host failed to give is
// told, and the run goes on without one; the line to tell is given back.
std::string holdTheRunsDirectory(const std::string& hostDirectory,
                                 const std::optional<std::string>& optionGuess) {
  int error = 0;
  switch (os::lockDirectory(hostDirectory, error)) {
    case os::DirectoryLock::held:
    case os::DirectoryLock::unavailable:
      return {};
    case os::DirectoryLock::heldByAnother:
      if (optionGuess) os::writeStandardError(*optionGuess);
      os::writeStandardError("vornachk: another check is running in this directory");
      os::exitProcess(kExitCheckNotMade);
    case os::DirectoryLock::failed:
      break;
  }
  return "vornachk: cannot lock the directory of this run against a second check (host path " +
         hostDirectory + "): " + os::errorText(error);
}

// VORNACHK_TRACE=1 tells on standard error how the run sees the host. Any
// other value leaves the trace off; one that looks meant to turn it on is
// told so, as a trace that never comes leaves a user guessing.
void startTraceWhenAsked(Disk& disk) {
  auto value = os::environment("VORNACHK_TRACE");
  if (!value || value->empty() || *value == "0") return;
  if (*value == "1") {
    disk.startTrace();
    return;
  }
  os::writeStandardError("vornachk: VORNACHK_TRACE=" + visibleBytes(*value) +
                         " does not turn the trace on; only VORNACHK_TRACE=1 does");
}

}  // namespace

void runChecks(Run& run, std::string_view commandTail) {
  run.openReportLog();
  run.reportLine("* VornaCHK 0.3c *  VORNA parameter validation tool");
  run.reportLine("");
  if (commandTail.find('?') != std::string_view::npos) showHelpAndEnd(run);
  checkControlFilesPresent(run);
  run.reportLine("Checking VORNA.CTL...");

  ControlScanResults results;
  scanControlFile(run, results);
  requiredKeyTally(run, results.keyCounts);
  messageBoardCrossCheck(run, results.boardName, results.topicBoardName);
  aliasListCheck(run);
  hostSearch(run, results.hostName, results.uucpInDirectory);
  run.reportLine("Done");
  run.endRun(0);
}

void runChecker(std::string_view commandTail, const std::optional<std::string>& optionGuess) {
  os::guardStandardDescriptors();
  std::set_new_handler(endOutOfMemory);
  // A mapping that names no directory is the port's set-up, not the
  // board's: the run stops before it clears the screen or writes a log.
  DriveSetup drives = driveSetupFromEnvironment();
  if (drives.fault) {
    if (optionGuess) os::writeStandardError(*optionGuess);
    os::writeStandardError(*drives.fault);
    os::exitProcess(kExitCheckNotMade);
  }
  std::string lockFailure = holdTheRunsDirectory(drives.table.writeDirectory, optionGuess);
  os::installSignalHandlers();

  PortNotes notes(os::writeStandardError);
  Disk disk(std::move(drives.table), notes);
  Console console(standardOutput());
  Keyboard keyboard(standardInput());
  Run run(disk, console, keyboard);
  // On a terminal the screen is cleared first, so that the port's lines
  // about its set-up stand on it to be read.
  console.start();
  if (optionGuess) notes.tell(*optionGuess);
  for (const std::string& note : drives.notes) notes.tell(note);
  if (!lockFailure.empty()) {
    notes.tell(lockFailure);
    notes.checkNotMade();  // a host failure told: the run has no verdict
  }
  startTraceWhenAsked(disk);
  keyboard.start();
  runChecks(run, commandTail);
}

}  // namespace vorna
