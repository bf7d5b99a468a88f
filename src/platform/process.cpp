/*
 * Passes process start and exit to the os layer, guarding descriptors first.
 */
#include "platform/process.h"

#include "platform/os.h"

namespace vorna {

void processStart() {
  os::guardStandardDescriptors();
  os::installSignalHandlers();
}

void processExit(int exitCode) { os::exitProcess(exitCode); }

}  // namespace vorna
