#include "run/run.h"

#include "platform/os/process.h"
#include "platform/os/signals.h"

namespace vorna {

void Run::finish(int exitCode) {
  console_.finish();
  keyboard_.restore();
  log_.close();
  exitCode = tellLostCopies(exitCode);
  if (endHook_) endHook_(exitCode);
  if (exitCode == kEndedByBreak) os::endByBreak();
  os::exitProcess(exitCode);
}

void Run::endRun(int exitCode) {
  // A run that could not make one of its checks, or under which the host
  // failed, never ends as a pass.
  if (exitCode == 0 && disk_.portNotes().anyCheckNotMade()) exitCode = 2;
  finish(exitCode);
}

void Run::endByBreak() {
  keyboard_.discardWaiting();
  finish(kEndedByBreak);
}

void Run::endByEscape(int exitCode) {
  reportLine("Abort");
  endRun(exitCode);
}

}  // namespace vorna
