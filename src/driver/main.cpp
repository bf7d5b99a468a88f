// vornachk: checks the set-up of the VORNA gateway in a DAXL directory.
#include <string>

#include "driver/port_options.h"
#include "driver/run_driver.h"
#include "platform/os/terminal.h"

int main(int argc, char** argv) {
  // --help and --version are the port's; no screen, no log, no probe.
  if (auto answer = vorna::portOptionAnswer(argc, argv)) {
    vorna::os::writeStandardOutput(*answer);
    return 0;
  }
  // The command tail is the arguments joined with one blank each; only a
  // "?" in it matters.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  vorna::runChecker(tail);
}
