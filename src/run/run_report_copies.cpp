// The report has two copies, the console and vornachk.log. A copy that the
// host would not take is told on standard error, so that nobody reads an old
// log or an empty screen for this run's report.
#include "run/run.h"

#include "platform/terminal/console.h"
#include "platform/terminal/process_end.h"

namespace vorna {
namespace {

std::string reason(int error) { return error > 0 ? systemErrorText(error) : "a short write"; }

}  // namespace

void Run::tellLogRefused(const std::string& hostPath) {
  LogRefusal refusal = whyLogRefused(hostPath, log_.openError());
  std::string line = "vornachk: vornachk.log cannot be written (";
  line.append(refusal.why).append("), so the report is on the console only");
  if (refusal.oldOneLeft) line.append("; the old vornachk.log was left as it was");
  tellPort(line);
}

bool Run::tellLostCopies() {
  int consoleError = console_.writeError();
  if (consoleError == 0) {
    if (log_.writeError() != 0)
      tellPort("vornachk: vornachk.log could not be written whole (" + reason(log_.writeError()) +
               "), so the report is whole on the console only");
    return false;
  }
  std::string line = "vornachk: standard output cannot be written (" + reason(consoleError);
  if (log_.holdsReport()) {
    tellPort(line + "), so the report is in vornachk.log only");
    return false;
  }
  tellPort(line + ") and vornachk.log could not be written either: no copy of the report exists");
  return true;
}

}  // namespace vorna
