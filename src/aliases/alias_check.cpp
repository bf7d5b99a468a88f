#include "aliases/alias_check.h"

namespace vorna {

void aliasListCheck() {}

}  // namespace vorna
