// The two files a run writes in its current directory: the log and the
// drive listing. When the current directory is on an image, these two names
// are the host's, every other one the image's.
#pragma once

#include <string_view>

#include "platform/dos/dos_name.h"

namespace vorna {

inline constexpr std::string_view kLogFileName = "vornachk.log";
inline constexpr std::string_view kListingFileName = "vornachk.$$$";

// A name of the current directory that DOS would take for one of the two.
inline bool isWrittenFileName(std::string_view name) {
  return sameNameIgnoringCase(name, kLogFileName) || sameNameIgnoringCase(name, kListingFileName);
}

}  // namespace vorna
