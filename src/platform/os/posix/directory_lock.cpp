// The run's lock on its directory on POSIX: flock on a descriptor of the
// directory itself, which the process keeps open to its end. No file is
// made for it, and the kernel lets go of it however the process ends.
#include "platform/os/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/os/posix/posix_common.h"
#include "platform/os/process.h"

namespace vorna::os {

namespace {

// The host has no locks here (some network file systems).
bool noLocksHere(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
         error == ENOSYS;
}

}  // namespace

DirectoryLock lockDirectory(const std::string& hostDirectory, int& error) {
  int fd = systemCalls().open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // A directory that may not be read, or that is gone, cannot be locked
  // either; any other failure to open it is the host's.
  if (fd < 0) {
    if (answersDosQuestion(errno)) return DirectoryLock::unavailable;
    error = errno;
    return DirectoryLock::failed;
  }
  int locked;
  do locked = systemCalls().flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked == 0) return DirectoryLock::held;  // the descriptor stays open
  int reason = errno;
  posix::closeDescriptor(fd);
  if (reason == EWOULDBLOCK) return DirectoryLock::heldByAnother;
  if (noLocksHere(reason)) return DirectoryLock::unavailable;
  error = reason;
  return DirectoryLock::failed;
}

}  // namespace vorna::os
