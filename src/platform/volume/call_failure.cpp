#include "platform/volume/call_failure.h"

#include "platform/os/process.h"

namespace vorna {

std::optional<VolumeFailure> callFailure(std::string_view hostPath, int error) {
  if (os::answersDosQuestion(error)) return std::nullopt;
  return readFailure(hostPath, error);
}

VolumeFailure readFailure(std::string_view hostPath, int error) {
  VolumeFailure failure;
  failure.where = "host path ";
  failure.where.append(hostPath);
  failure.why = error != 0 ? os::errorText(error) : "the read failed";
  return failure;
}

}  // namespace vorna
