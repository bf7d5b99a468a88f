// How a run ends, and how the user aborts a scan.
#pragma once

namespace vorna {

// Closes every open file, restores the console and ends the process.
[[noreturn]] void endRun(int exitCode);

// Looks at the keyboard without waiting: Esc reports "Abort" and ends the run
// with `exitCode`; any other key is taken and ignored.
void pollAbort(int exitCode);

// Ends the run at once, without a word, when Ctrl-Break has been pressed.
void honourBreak();

}  // namespace vorna
