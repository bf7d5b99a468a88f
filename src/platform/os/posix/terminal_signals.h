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
// Writes all of it, unbuffered; errors are ignored. Async-signal-safe.
void writeAll(int fd, std::string_view bytes);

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
