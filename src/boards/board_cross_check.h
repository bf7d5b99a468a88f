// The message-board cross-check: CONFIG.CTL, BOARD:, TOPIC BOARD:, NEWS.LST.
#pragma once

#include "ctl/control_scan.h"

namespace vorna {

void messageBoardCrossCheck(const ControlScanResults& results);

}  // namespace vorna
