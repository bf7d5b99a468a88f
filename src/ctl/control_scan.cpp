#include "ctl/control_scan.h"

#include <cstdint>
#include <limits>
#include <string>

#include "ctl/control_line.h"
#include "ctl/value_checks.h"
#include "run/control_file_notes.h"
#include "run/run.h"
#include "platform/dos/path_text.h"
#include "platform/disk/text_file.h"

namespace vorna {
namespace {

// What the scan carries from one line to the next besides its results.
struct ControlScan {
  Run& run;
  ControlScanResults& results;
  std::string upperLine;
  std::uint8_t directoryAttribute = 0;
};

// A count that cannot wrap round to 0 and so turn a repeated key into a
// missing one.
void raiseCount(ControlScan& scan, std::size_t key) {
  if (key == kRequiredKeyCount) return;
  unsigned long& count = scan.results.keyCounts[key];
  if (count != std::numeric_limits<unsigned long>::max()) ++count;
}

// Each count is raised, and each kept value stored, before the key's check,
// which does not return when it fails.
void handleKey(ControlScan& scan, std::string_view controlLine, const ControlLineParts& parts) {
  raiseCount(scan, parts.counts);
  ControlScanResults& results = scan.results;
  Run& run = scan.run;
  switch (parts.key) {
    case ControlKey::host:
      results.hostName = parts.plainValue;
      return checkHost(run, controlLine, parts.plainValue);
    case ControlKey::board:
      results.boardName = parts.plainValue;
      return;
    case ControlKey::topicBoard:
      results.topicBoardName = parts.plainValue;
      return;
    case ControlKey::uucpIn:
      checkDirectory(run, controlLine, parts.pathValue, scan.directoryAttribute);
      results.uucpInDirectory = appendBackslash(parts.pathValue);
      return;
    case ControlKey::uucpOut:
    case ControlKey::enclosure:
      return checkDirectory(run, controlLine, parts.pathValue, scan.directoryAttribute);
    case ControlKey::userLog:
      return checkUserLog(run, controlLine, parts.upperValue);
    case ControlKey::logFile:
      return checkLogFile(run, controlLine, parts.upperValue);
    case ControlKey::mailLog:
      return checkMailLog(run, controlLine, parts.switchValue);
    case ControlKey::ftpMail:
      return checkFtpMail(run, controlLine, parts.upperValue);
    default:  // counted, and nothing more to check
      return;
  }
}

}  // namespace

void scanControlFile(Run& run, ControlScanResults& results) {
  ControlScan scan{run, results, {}, 0};
  scan.upperLine.reserve(kMaxLineLength);

  // A vorna.ctl that cannot be opened or read reads as an empty file, so the
  // loop always ends and the tally reports what is missing.
  TextFile file;
  openControlFile(run, file, "vorna.ctl");
  while (!file.atEnd()) {
    std::string_view controlLine = file.readLine();
    // Comments and colon-less lines, most lines of a long file, are passed
    // over before any line analysis.
    if (mayHoldControlKey(controlLine)) {
      handleKey(scan, controlLine, analyseControlLine(controlLine, scan.upperLine));
    }
    run.pollAbort(1);  // after every line: comments and ignored lines too
  }
  file.close();
}

}  // namespace vorna
