#include "ctl/control_scan.h"

namespace vorna {

void scanControlFile(ControlScanResults&) {}

}  // namespace vorna
