// The run's lock on its directory on Windows: a handle on the directory
// itself, opened with the right to add files and sharing that right with
// nobody, which the process keeps to its end. A second run's open of the
// same kind then fails with a sharing violation. Every other use of the
// directory goes on: the handles that processes keep on their current
// directory, listings, the run's own creation and deletion of its files,
// which open the files and not the directory. No file is made for it, and
// Windows closes the handle however the process ends.
#include "platform/os/directory_lock.h"

#include "platform/os/win32/win32_common.h"

namespace vorna::os {

using namespace win32;

// Windows tells no failure apart from a lock that cannot be had: `error` stays.
DirectoryLock lockDirectory(const std::string& hostDirectory, int& /*error*/) {
  HANDLE handle = ::CreateFileW(widePath(hostDirectory).c_str(), FILE_ADD_FILE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return DirectoryLock::held;  // kept open
  // Access denied and the like: no lock can be had here.
  return ::GetLastError() == ERROR_SHARING_VIOLATION ? DirectoryLock::heldByAnother
                                                     : DirectoryLock::unavailable;
}

}  // namespace vorna::os
