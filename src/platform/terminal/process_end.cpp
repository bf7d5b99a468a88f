#include "platform/terminal/process_end.h"

#include "platform/os/process.h"
#include "platform/os/signals.h"

namespace vorna {

bool breakRequested() { return os::breakRequested(); }

void endByBreak() { os::endByBreak(); }

void endProcess(int exitCode) { os::exitProcess(exitCode); }

std::string systemErrorText(int error) { return os::errorText(error); }

}  // namespace vorna
