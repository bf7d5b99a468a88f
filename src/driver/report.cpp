#include "driver/report.h"

#include "driver/run_control.h"
#include "platform/console.h"
#include "platform/log_file.h"

namespace vorna {

void openReportLog() { logOpen("vornachk.log"); }

void reportLine(std::string_view line) {
  // Ctrl-Break ends the run before the next line, which is then never shown.
  honourBreak();
  consoleWriteLine(line);
  logWriteLine(line);
}

}  // namespace vorna
