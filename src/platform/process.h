// Start and end of the process.
#pragma once

namespace vorna {

// Keeps descriptors 0 to 2 from being taken by a file, and installs the
// handlers for Ctrl-Break and for the signals that end the process.
void processStart();
[[noreturn]] void processExit(int exitCode);

}  // namespace vorna
