// The verdict on required keys that are missing or given more than once.
#include <gtest/gtest.h>

#include "ctl/scan_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

// Feeds whole control files to the checker and compares the tally's findings with what it prints.
// The rows derive their lines from the good control lines and list the expected findings in report
// order, missing keys before repeated ones. An empty list means the scan must pass.
constexpr auto& missing = requiredKeyMissing;
constexpr auto& repeated = requiredKeyRepeated;

struct TallyCase {
  const char* what;
  std::vector<std::string> controlLines;
  std::vector<std::string> findings;  // before the empty line and kPleaseCorrect; empty: passes
};

TEST(KeyTally, Verdicts) {
  std::vector<std::string> twice = goodControlLines();
  std::vector<std::string> again = goodControlLines();
  // Copies from a second vector, because inserting a vector's own range into itself is undefined.
  twice.insert(twice.end(), again.begin(), again.end());
  std::vector<std::string> good = goodControlLines();
  // The last row drops UUCPNAME: before UUCICO: from this list, yet expects UUCICO: to be reported
  // first.
  std::vector<std::string> reversed(good.rbegin(), good.rend());

  // Values in these rows must pass their own checks: a failing value would end the run before the
  // tally.
  const TallyCase cases[] = {
      {"every key once", goodControlLines(), {}},
      {"MINUTES: stands for SCAN MINUTES:", withLine("SCAN MINUTES:", {"MINUTES: 30"}), {}},
      {"TOPIC BOARD: and FTPMAIL: are not counted",
       withLine("UUCPNAME:", {"UUCPNAME: x", "TOPIC BOARD: A", "topic board: B",
                              "FTPMAIL: C:\\DAXL\\USERLOG.BBS", "FTPMAIL: USERLOG.BBS"}),
       {}},
      {"MINUTES: and SCAN MINUTES:",
       withLine("SCAN MINUTES:", {"SCAN MINUTES: 30", "MINUTES: 30"}),
       {repeated("SCAN MINUTES:")}},
      {"missing before repeated", withLine("HOST:", {"UUCICO: again"}),
       {missing("HOST:"), repeated("UUCICO:")}},
      {"three times is one line", withLine("DOMAIN:", {"DOMAIN: a", "DOMAIN: b", "DOMAIN: c"}),
       {repeated("DOMAIN:")}},
      {"blank before the colon", withLine("HOST:", {"HOST : gate"}), {missing("HOST:")}},
      {"TAB before the key", withLine("BOARD:", {"\tBOARD: GENERAL"}), {missing("BOARD:")}},
      {"blank then ;", withLine("UUCPNAME:", {" ;UUCPNAME: x"}), {missing("UUCPNAME:")}},
      {"every key twice", twice,
       {repeated("UUCICO:"), repeated("SCAN MINUTES:"), repeated("HOST:"), repeated("DOMAIN:"),
        repeated("ORGANIZATION:"), repeated("BOARD:"), repeated("UUCPIN:"), repeated("UUCPOUT:"),
        repeated("ENCLOSURE:"), repeated("USERLOG:"), repeated("LOGFILE:"), repeated("MAIL LOG:"),
        repeated("UUCPNAME:")}},
      {"table order, not file order",
       replaceLine(replaceLine(replaceLine(reversed, "UUCPNAME:", {}), "UUCICO:", {}),
                   "MAIL LOG:", {"MAIL LOG: ON", "MAIL LOG: OFF"}),
       {missing("UUCICO:"), missing("UUCPNAME:"), repeated("MAIL LOG:")}},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    writeGoodSetup(tree);
    // Written after the good set-up, so that this case's lines are the ones the checker reads.
    tree.writeFile("DAXL/VORNA.CTL", dosText(c.controlLines));
    CheckerRun run = runChecker(tree);
    if (c.findings.empty()) {
      expectScanPassed(run);
      continue;
    }
    // For "missing before repeated" this gives the HOST: line, the UUCICO: line, an empty line and
    // kPleaseCorrect.
    std::vector<std::string> output = c.findings;
    output.push_back("");
    output.emplace_back(kPleaseCorrect);
    expectScanEnded(run, output, 2);
  }
}

}  // namespace
}  // namespace vorna::test
