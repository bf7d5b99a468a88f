#include "boards/board_cross_check.h"

namespace vorna {

void messageBoardCrossCheck(const ControlScanResults&) {}

}  // namespace vorna
