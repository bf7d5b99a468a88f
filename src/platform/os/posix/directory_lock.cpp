// The run's lock on its directory on POSIX: flock on a descriptor of the
// directory itself, which the process keeps open to its end. No file is
// made for it, and the kernel lets go of it however the process ends.
#include "platform/os/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/os/posix/posix_common.h"

namespace vorna::os {

DirectoryLock lockDirectory(const std::string& hostDirectory) {
  int fd = systemCalls().open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // A directory that cannot be opened for reading cannot be locked either.
  if (fd < 0) return DirectoryLock::unavailable;
  int locked;
  do locked = systemCalls().flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked == 0) return DirectoryLock::held;  // the descriptor stays open
  bool another = errno == EWOULDBLOCK;
  // ENOLCK, EOPNOTSUPP, EINVAL and the like: the host has no locks here.
  posix::closeDescriptor(fd);
  return another ? DirectoryLock::heldByAnother : DirectoryLock::unavailable;
}

}  // namespace vorna::os
