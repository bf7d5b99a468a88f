/*
 * Funnels Esc and Ctrl-Break into endRun, which finishes the console and the log before exiting.
 */
#include "driver/run_control.h"

#include "driver/report.h"
#include "platform/break_flag.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/log_file.h"
#include "platform/process.h"

namespace vorna {

void endRun(int exitCode) {
  consoleFinish();
  logClose();
  processExit(exitCode);
}

void honourBreak() {
  if (!breakPressed()) return;
  discardWaitingKeys();
  endRun(0);
}

void pollAbort(int exitCode) {
  // Ctrl-Break goes first, so it wins over a waiting Esc and exits with 0.
  honourBreak();
  if (pollKeyboard() != KeyPoll::escape) return;
  reportLine("Abort");
  endRun(exitCode);
}

}  // namespace vorna
