// What the console's modes and its control events on Windows share.
#pragma once

namespace vorna::os::win32 {

// The console's input mode put back as the run found it; safe to call from
// the control event thread and more than once (terminal.cpp).
void restoreInputMode();

}  // namespace vorna::os::win32
