// What the terminal's modes and the signal handlers on POSIX share.
#pragma once

#include <signal.h>

#include <string_view>

namespace vorna::os::posix {

// The terminal put back as the run found it, and key mode taken up again
// after a stop once the run is back in the foreground. Async-signal-safe
// (terminal.cpp).
void giveTerminalBack();
void resumeKeyMode();
// Writes all of it, unbuffered; errors are ignored. With `patienceMs` of 0
// or more, each piece (a pipe's atomic size at most) waits until `fd` can
// take it, that long at the most, and the write ends when it cannot.
// Async-signal-safe.
void writeAll(int fd, std::string_view bytes, int patienceMs = -1);

// Keeps the handlers of the signals that touch the terminal out while the
// run itself changes it (signals.cpp).
class HandledSignalsHeld {
 public:
  HandledSignalsHeld();
  ~HandledSignalsHeld();
  HandledSignalsHeld(const HandledSignalsHeld&) = delete;
  HandledSignalsHeld& operator=(const HandledSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace vorna::os::posix
