// The exit codes a run ends with. The DOS program's own keep their meaning;
// the port adds one for a check that could not be made on this host, so that
// a script tells "the set-up is wrong" from "the checker could not check".
#pragma once

namespace vorna {

// The DOS program's are 0 (every check passed), 1 (VORNA.CTL missing, or
// Esc) and 2 (a fatal finding). The port's own says the verdict is unknown:
// the port stopped before the report, or a check could not be made.
// Monitoring plugins call this UNKNOWN, and a DOS batch file's
// IF ERRORLEVEL 2 still takes it as a failure.
inline constexpr int kExitCheckNotMade = 3;

// The code a run that reached its end ends with: the DOS program's verdict,
// unless some check could not be made, whatever that verdict would have been.
constexpr int finalExitCode(int dosVerdict, bool checkNotMade) {
  return checkNotMade ? kExitCheckNotMade : dosVerdict;
}

}  // namespace vorna
