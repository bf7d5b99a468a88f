// The run ending the process by a call of the system layer, which it reaches
// through a service's header: the include check must refuse it.
#include "platform/disk/writable_file.h"
#include "run/run.h"

namespace vorna {

void Run::endRun(int exitCode) { os::exitProcess(exitCode); }

}  // namespace vorna
