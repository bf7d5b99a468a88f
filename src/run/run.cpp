#include "run/run.h"

#include "platform/terminal/console.h"
#include "platform/disk/written_files.h"

namespace vorna {

Run::Run(Disk& disk, Console& console, Keyboard& keyboard)
    : disk_(disk), console_(console), keyboard_(keyboard) {}

Run::~Run() = default;

void Run::openReportLog() {
  std::string hostPath = disk_.hostPathInCurrentDirectory(kLogFileName);
  if (!log_.open(hostPath)) tellLogRefused(hostPath);
}

void Run::reportLine(std::string_view line) {
  // Ctrl-Break ends the run before the next line, which is then never shown.
  honourBreak();
  console_.writeLine(line);
  log_.writeLine(line);
}

}  // namespace vorna
