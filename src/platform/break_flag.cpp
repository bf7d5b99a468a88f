/*
 * Asks the os layer on each call; no state lives here.
 */
#include "platform/break_flag.h"

#include "platform/os.h"

namespace vorna {

bool breakPressed() { return os::breakRequested(); }

}  // namespace vorna
