// What the console's modes and its control events on Windows share.
#pragma once

#include <string_view>

#include "platform/os/win32/win32_common.h"

namespace vorna::os::win32 {

// The console's input mode put back as the run found it; safe to call from
// the control event thread and more than once (terminal.cpp).
void restoreInputMode();
// Writes all of it to standard output as writeStandardOutput does: 0, or the
// error of the write that failed, after which the rest is dropped
// (terminal.cpp). A process without a standard output writes nothing and
// fails nothing, as a closed descriptor reads as /dev/null on POSIX.
DWORD writeToStandardOutput(std::string_view bytes);

}  // namespace vorna::os::win32
