#include "ctl/key_tally.h"

#include <string>
#include <string_view>

#include "driver/report.h"
#include "driver/run_control.h"

namespace vorna {
namespace {

constexpr std::string_view kRequiredKeyText[kRequiredKeyCount] = {
    "UUCICO:", "SCAN MINUTES:", "HOST:", "DOMAIN:", "ORGANIZATION:",
    "BOARD:", "UUCPIN:", "UUCPOUT:", "ENCLOSURE:", "USERLOG:",
    "LOGFILE:", "MAIL LOG:", "UUCPNAME:",
};

void reportRequiredKey(std::size_t key, std::string_view finding) {
  std::string line = "Required paramater: ";
  line += kRequiredKeyText[key];
  line += finding;
  reportLine(line);
}

}  // namespace

// Every missing key before every repeated one, each group in the fixed key
// order; the verdict comes from the counts themselves, not from a flag.
void requiredKeyTally(const KeyCounts& keyCounts) {
  for (std::size_t key = 0; key < kRequiredKeyCount; ++key)
    if (keyCounts[key] == 0) reportRequiredKey(key, " is missing!");
  for (std::size_t key = 0; key < kRequiredKeyCount; ++key)
    if (keyCounts[key] > 1) reportRequiredKey(key, " is listed more than once!");

  bool everyKeyOnce = true;
  for (unsigned long count : keyCounts) everyKeyOnce = everyKeyOnce && count == 1;
  if (everyKeyOnce) {
    reportLine("No fatal errors found.");
    return;
  }
  reportLine("");
  reportLine("Please correct these errors in VORNA.CTL and run VORNACHK again.");
  endRun(2);
}

}  // namespace vorna
