// vornachk: checks the set-up of the VORNA gateway in a DAXL directory.
#include <string>

#include "driver/port_options.h"
#include "driver/run_driver.h"
#include "platform/os/process.h"
#include "platform/os/terminal.h"
#include "run/exit_codes.h"

int main(int argc, char** argv) {
  // --help and --version are the port's; no screen, no log, no probe.
  // An answer that could not be written is no answer, as GNU tools end there.
  if (auto answer = vorna::portOptionAnswer(argc, argv)) {
    int error = vorna::os::writeStandardOutput(*answer);
    if (error == 0) return 0;
    vorna::os::writeStandardError("vornachk: standard output cannot be written: " +
                                  vorna::os::errorText(error));
    return vorna::kExitCheckNotMade;
  }
  // The command tail is the arguments joined with one blank each; only a
  // "?" in it matters.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // An option guessed at still runs the DOS program, which ignores it; the
  // user is told the way to what was wanted.
  vorna::runChecker(tail, vorna::portOptionGuessNote(argc, argv));
}
