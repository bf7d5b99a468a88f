// One run at a time in a directory: an exclusive lock on the directory
// itself, held until the process ends by any way, so that a run that was
// killed leaves nothing behind.
#pragma once

#include <string>

namespace vorna::os {

enum class DirectoryLock {
  held,           // the process holds the lock until it ends
  heldByAnother,  // another process holds it
  unavailable,    // the host gives no lock here (some network file systems)
};

// Takes the lock on `hostDirectory` without waiting. flock on POSIX; on
// Windows a handle on the directory that shares no write access.
DirectoryLock lockDirectory(const std::string& hostDirectory);

}  // namespace vorna::os
