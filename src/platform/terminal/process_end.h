// The process's end, and the system's words for an error, as the run needs
// them: the run reaches the system layer only through the services.
#pragma once

#include <string>

namespace vorna {

// Ctrl-Break has been pressed (SIGINT, or the console's Ctrl-C on Windows).
bool breakRequested();
// Ends the process as Ctrl-C ends a program: by SIGINT itself on POSIX, so
// that a calling shell stops too; with STATUS_CONTROL_C_EXIT on Windows.
[[noreturn]] void endByBreak();
// Ends the process with `exitCode`; every file is closed first.
[[noreturn]] void endProcess(int exitCode);
// The system's words for the error number `error`.
std::string systemErrorText(int error);

}  // namespace vorna
