#include "ctl/key_tally.h"

namespace vorna {

void requiredKeyTally(const KeyCounts&) {}

}  // namespace vorna
