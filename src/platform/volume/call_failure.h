// How a failed system call about a file of the host becomes a VolumeFailure:
// shared by the volume of host folders and by the services that write and
// delete the run's own files there, so that both tell it in the same words.
#pragma once

#include <optional>
#include <string_view>

#include "platform/volume/volume.h"

namespace vorna {

// A call about `hostPath` that failed with `error` (errno, or GetLastError
// on Windows); nothing when the error is DOS's own answer (no such entry, no
// right to open it) or none at all.
std::optional<VolumeFailure> callFailure(std::string_view hostPath, int error);
// A read of a file that is open, which fails only because the host failed,
// whatever the error: "no such entry" and "permission denied" answer a
// look-up or an open, never a read.
VolumeFailure readFailure(std::string_view hostPath, int error);

}  // namespace vorna
