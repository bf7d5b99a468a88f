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
  failed,         // the host failed to give it (an I/O error): `error` says why
};

// Takes the lock on `hostDirectory` without waiting. flock on POSIX; on
// Windows a handle on the directory that shares no write access. A
// directory that may not be opened or is gone cannot be locked, as where
// the host gives no locks.
DirectoryLock lockDirectory(const std::string& hostDirectory, int& error);
inline DirectoryLock lockDirectory(const std::string& hostDirectory) {
  int error = 0;
  return lockDirectory(hostDirectory, error);
}

}  // namespace vorna::os
