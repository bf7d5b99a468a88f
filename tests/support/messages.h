// Report lines that tests in several areas expect, written out once from the
// program's documented texts (not taken from its sources, so that a changed
// byte there fails the tests).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/checker_run.h"

namespace vorna::test {

// The exit code of a run whose check could not be made on this host (the
// port stopped before the report, or the host failed under a check): the
// verdict is unknown.
inline constexpr int kExitCheckNotMade = 3;

// A run without VORNA.CTL, banner included.
inline std::vector<std::string> noControlFileLines() {
  return {std::string(kBanner), "", "ERROR: VORNA.CTL not found.", "",
          "       You should use VORNA.CTL for your main VORNA control file."};
}

inline constexpr std::string_view kChecking = "Checking VORNA.CTL...";
// The last line on standard error of a run that ends with a finding (exit 1
// or 2) while a drive is mapped and the trace is off.
inline constexpr std::string_view kTracePointer =
    "vornachk: VORNACHK_TRACE=1 shows the host path of every DOS path that the run looks up";
// A switch option (MAIL LOG:) set to other than ON or OFF.
inline constexpr std::string_view kNotSwitch =
    "ERROR: Only 'ON' and 'OFF' are valid for this option.";
inline constexpr std::string_view kSearching = "Searching for *.X files...";

// A run of a sound VORNA.CTL without NEWS.LST and ALIASIN.LST, banner
// included, up to the search for the X files.
inline std::vector<std::string> headWithoutBoardLists() {
  return {std::string(kBanner),
          "",
          std::string(kChecking),
          "No fatal errors found.",
          "",
          "NEWS.LST not found. This is not an error.",
          "ALIASIN.LST not found. This is not an error.",
          std::string(kSearching)};
}

// The whole report of the good set-up whose UUCPIN: folder holds its one X
// file, C:\UUCP\SPOOL\X0001.X, naming the host gate.
inline std::vector<std::string> goodReportLines() {
  std::vector<std::string> lines = headWithoutBoardLists();
  for (const char* line :
       {"The following host was found:", "    gate  (in C:\\UUCP\\SPOOL\\X0001.X)", "",
        "Your host name \"gate\" was found.", "Done"})
    lines.emplace_back(line);
  return lines;
}

inline constexpr std::string_view kPlural = "The following hosts were found:";

inline constexpr std::string_view kPleaseCorrect =
    "Please correct these errors in VORNA.CTL and run VORNACHK again.";

inline std::string requiredKeyMissing(std::string_view key) {
  return "Required paramater: " + std::string(key) + " is missing!";
}

inline std::string requiredKeyRepeated(std::string_view key) {
  return "Required paramater: " + std::string(key) + " is listed more than once!";
}

// The tally of a VORNA.CTL without any key: every key missing, in order, then
// the verdict.
inline std::vector<std::string> everyKeyMissing() {
  std::vector<std::string> lines;
  for (std::string_view key : {"UUCICO:", "SCAN MINUTES:", "HOST:", "DOMAIN:", "ORGANIZATION:",
                               "BOARD:", "UUCPIN:", "UUCPOUT:", "ENCLOSURE:", "USERLOG:",
                               "LOGFILE:", "MAIL LOG:", "UUCPNAME:"})
    lines.push_back(requiredKeyMissing(key));
  lines.emplace_back();
  lines.emplace_back(kPleaseCorrect);
  return lines;
}

// The six lines after "Message board: " for a board with A3 or A4 flags.
inline std::vector<std::string> flagWarningLines() {
  return {"WARNING: Authorization flag error.  Mail option module ghost events may",
          "         not access message boards which use A3 or A4 flags.  You should",
          "         remove the A3 and A4 authorization flags from ZUBRA and move",
          "         them to A1 or A2 before using VORNA.  Correct this and run",
          "         VORNACHK again. A3 and A4 must be set to all dashes for this",
          "         message board in ZUBRA."};
}

}  // namespace vorna::test
