#include "ctl/control_scan.h"

#include <cstdint>
#include <limits>
#include <string>

#include "ctl/control_line.h"
#include "ctl/value_checks.h"
#include "driver/run_control.h"
#include "platform/probes.h"
#include "platform/text_file.h"

namespace vorna {
namespace {

// What the scan carries from one line to the next besides its results.
struct ControlScan {
  ControlScanResults& results;
  std::string upperLine;
  std::uint8_t directoryAttribute = 0;
};

// A count that cannot wrap round to 0 and so turn a repeated key into a
// missing one.
void raiseCount(ControlScan& scan, RequiredKey key) {
  unsigned long& count = scan.results.keyCounts[key];
  if (count != std::numeric_limits<unsigned long>::max()) ++count;
}

// Each count is raised, and each kept value stored, before the key's check,
// which does not return when it fails.
void handleKey(ControlScan& scan, std::string_view controlLine, const ControlLineParts& parts) {
  ControlScanResults& results = scan.results;
  switch (parts.key) {
    case ControlKey::none:
      return;
    case ControlKey::uucico:
      return raiseCount(scan, kUucico);
    case ControlKey::scanMinutes:
    case ControlKey::minutes:  // the name older set-ups used for SCAN MINUTES:
      return raiseCount(scan, kScanMinutes);
    case ControlKey::host:
      raiseCount(scan, kHost);
      results.hostName = parts.plainValue;
      return checkHost(controlLine, parts.plainValue);
    case ControlKey::domain:
      return raiseCount(scan, kDomain);
    case ControlKey::organization:
      return raiseCount(scan, kOrganization);
    case ControlKey::board:
      raiseCount(scan, kBoard);
      results.boardName = parts.plainValue;
      return;
    case ControlKey::topicBoard:
      results.topicBoardName = parts.plainValue;
      return;
    case ControlKey::uucpIn:
      raiseCount(scan, kUucpIn);
      checkDirectory(controlLine, parts.pathValue, scan.directoryAttribute);
      results.uucpInDirectory = appendBackslash(parts.pathValue);
      return;
    case ControlKey::uucpOut:
      raiseCount(scan, kUucpOut);
      return checkDirectory(controlLine, parts.pathValue, scan.directoryAttribute);
    case ControlKey::enclosure:
      raiseCount(scan, kEnclosure);
      return checkDirectory(controlLine, parts.pathValue, scan.directoryAttribute);
    case ControlKey::userLog:
      raiseCount(scan, kUserLog);
      return checkUserLog(controlLine, parts.upperValue);
    case ControlKey::logFile:
      raiseCount(scan, kLogFile);
      return checkLogFile(controlLine, parts.upperValue);
    case ControlKey::mailLog:
      raiseCount(scan, kMailLog);
      return checkMailLog(controlLine, parts.switchValue);
    case ControlKey::uucpName:
      return raiseCount(scan, kUucpName);
    case ControlKey::ftpMail:
      return checkFtpMail(controlLine, parts.upperValue);
  }
}

}  // namespace

void scanControlFile(ControlScanResults& results) {
  ControlScan scan{results, {}, 0};
  scan.upperLine.reserve(kMaxLineLength);

  // A vorna.ctl that cannot be opened or read reads as an empty file, so the
  // loop always ends and the tally reports what is missing.
  TextFile file;
  file.open("vorna.ctl");
  while (!file.atEnd()) {
    std::string_view controlLine = file.readLine();
    // Comments and colon-less lines, most lines of a long file, are passed
    // over before any line analysis.
    if (mayHoldControlKey(controlLine)) {
      handleKey(scan, controlLine, analyseControlLine(controlLine, scan.upperLine));
    }
    pollAbort(1);  // after every line: comments and ignored lines too
  }
  file.close();
}

}  // namespace vorna
