#include "run/run.h"

#include "platform/disk/disk.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/process_end.h"

namespace vorna {

// The one place where a run's final code is decided. A run that could not
// make one of its checks, under which the host failed, or of whose report no
// copy exists has no verdict to give, whatever the DOS program's would have
// been; the user's own way out (Esc, Ctrl-Break) is kept as it is.
void Run::finish(int exitCode, bool byUser) {
  console_.finish();
  keyboard_.restore();
  log_.close();
  if (tellLostCopies()) markCheckNotMade();
  if (!byUser) exitCode = finalExitCode(exitCode, disk_.portNotes().anyCheckNotMade());
  if (!byUser) pointToTheTrace(exitCode);
  if (endHook_) endHook_(exitCode);
  if (exitCode == kEndedByBreak) endByBreak();
  endProcess(exitCode);
}

void Run::endRun(int exitCode) { finish(exitCode, false); }

// A finding on a mapped drive is often a mapping one level off; the trace
// shows that at once, so the user is pointed to it once, last.
void Run::pointToTheTrace(int exitCode) const {
  if ((exitCode != 1 && exitCode != 2) || disk_.trace().on()) return;
  bool anyMapped = false;
  for (const DriveLetter& letter : disk_.drives().letters)
    anyMapped = anyMapped || letter.variable == DriveVariable::given;
  if (!anyMapped) return;
  disk_.portNotes().tell(
      "vornachk: VORNACHK_TRACE=1 shows the host path of every DOS path that the run looks up");
}

void Run::endAfterBreak() {
  keyboard_.discardWaiting();
  finish(kEndedByBreak, true);
}

void Run::endByEscape(int exitCode) {
  reportLine("Abort");
  finish(exitCode, true);
}

}  // namespace vorna
