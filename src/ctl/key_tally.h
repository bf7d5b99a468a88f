// The verdict on missing and repeated required keys.
#pragma once

#include "ctl/control_scan.h"

namespace vorna {

void requiredKeyTally(Run& run, const KeyCounts& keyCounts);

}  // namespace vorna
