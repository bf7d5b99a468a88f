// A phase that ends the process by a call of the system layer, which it
// reaches through a service's header: the include check must refuse it.
#include "aliases/alias_check.h"
#include "platform/disk/writable_file.h"
#include "run/run.h"

namespace vorna {

void checkAliasesAndLeave(Run& run) {
  aliasListCheck(run);
  os::exitProcess(0);
}

}  // namespace vorna
