#include "ctl/key_tally.h"

#include <string>
#include <string_view>

#include "run/run.h"

namespace vorna {
namespace {

void reportRequiredKey(Run& run, std::size_t key, std::string_view finding) {
  std::string line = "Required paramater: ";
  line += requiredKeyText(key);
  line += finding;
  run.reportLine(line);
}

}  // namespace

// Every missing key before every repeated one, each group in the fixed key
// order; the verdict comes from the counts themselves, not from a flag.
void requiredKeyTally(Run& run, const KeyCounts& keyCounts) {
  for (std::size_t key = 0; key < kRequiredKeyCount; ++key)
    if (keyCounts[key] == 0) reportRequiredKey(run, key, " is missing!");
  for (std::size_t key = 0; key < kRequiredKeyCount; ++key)
    if (keyCounts[key] > 1) reportRequiredKey(run, key, " is listed more than once!");

  bool everyKeyOnce = true;
  for (unsigned long count : keyCounts) everyKeyOnce = everyKeyOnce && count == 1;
  if (everyKeyOnce) {
    run.reportLine("No fatal errors found.");
    return;
  }
  run.reportLine("");
  run.reportLine("Please correct these errors in VORNA.CTL and run VORNACHK again.");
  run.endRun(2);
}

}  // namespace vorna
