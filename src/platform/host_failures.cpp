/*
 * Sorts system errors into DOS's own answers, which pass silently, and host failures, which are
 * counted and worded as one line for the callback.
 */
#include "platform/host_failures.h"

#include "platform/os/process.h"

namespace vorna {

std::string hostFailureLine(std::string_view operation, std::string_view dosPath,
                            std::string_view hostPath, int error) {
  std::string line = "vornachk: cannot ";
  line.append(operation).append(" ").append(dosPath);
  line.append(" (host path ").append(hostPath).append("): ");
  line += os::errorText(error);
  return line;
}

bool HostFailures::failed(std::string_view operation, std::string_view dosPath,
                          std::string_view hostPath, int error) const {
  if (os::answersDosQuestion(error)) return false;
  // Counted before the callback is looked at, so any() reports the failure even when no Tell was
  // given.
  ++told_;
  if (tell_) tell_(hostFailureLine(operation, dosPath, hostPath, error));
  return true;
}

}  // namespace vorna
