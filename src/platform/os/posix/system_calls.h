// Every system call of the POSIX layer about files, directories, disk images,
// descriptors and their limits goes through this table, so that a test can
// make one of them fail with the error it chooses (a full disk on a write,
// EIO on a read, EMFILE on an open) without root, a full disk or a special
// file system. The program itself never changes it. The calls about the
// terminal, the signals and the clock (tcsetattr, isatty, sigaction,
// clock_gettime, sched_getaffinity) stay outside on purpose: no board's file
// makes them fail, and the tests drive them with a real pseudo-terminal and
// real signals instead. So does the unlink of a signal's handler, which
// must remove the file named for removal whatever a test swapped in.
//
// A row is added in three places: a member here, its name in
// kSystemCallRows below (a static_assert counts them), and its default, set
// by name, in system_calls.cpp.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

namespace vorna::os {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int directory, const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  ssize_t (*writev)(int fd, const struct iovec* parts, int count);
  int (*fstat)(int fd, struct stat* st);
  int (*fstatat)(int directory, const char* path, struct stat* st, int flags);
  int (*lstat)(const char* path, struct stat* st);
  int (*ftruncate)(int fd, off_t length);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fchmod)(int fd, mode_t mode);
  int (*flock)(int fd, int operation);
  int (*unlink)(const char* path);
  int (*duplicate)(int fd);  // fcntl F_DUPFD_CLOEXEC
  // Directory records into a buffer: getdents64 on Linux.
  long (*readDirectory)(int fd, char* buffer, std::size_t size);
  // The portable way, where there is no getdents64.
  DIR* (*openDirectoryStream)(int fd);
  struct dirent* (*readDirectoryStream)(DIR* stream);
  int (*closeDirectoryStream)(DIR* stream);
  // The file system's type (statfs f_type) of an open descriptor, -1 when
  // it cannot be told; and the DOS attribute bits that a FAT file system's
  // driver keeps for an open file (FAT_IOCTL_GET_ATTRIBUTES), -1 when none.
  long (*fileSystemType)(int fd);
  int (*fatAttributes)(int fd, std::uint32_t* bits);
  // user.DOSATTRIB through a descriptor, or of a name in a directory
  // (following a final symbolic link or not); -1 when there is none.
  long (*getDosAttrib)(int fd, char* buffer, std::size_t size);
  long (*getPathDosAttrib)(const char* path, bool followLink, char* buffer, std::size_t size);
  char* (*getcwd)(char* buffer, std::size_t size);
  // Reads at an offset, for disk images; and the size of a block device in
  // bytes (ioctl BLKGETSIZE64 on Linux, else seeking to its end), -1 on failure.
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
  long long (*blockDeviceSize)(int fd);
  int (*stat)(const char* path, struct stat* st);
  char* (*realpath)(const char* path, char* resolved);
  int (*descriptorFlags)(int fd);  // fcntl F_GETFD
  int (*duplicateTo)(int fd, int target);  // dup2
  int (*poll)(struct pollfd* fds, nfds_t count, int timeoutMs);
  int (*getrlimit)(int resource, struct rlimit* limit);
  // Tells the system that these bytes will be read soon (posix_fadvise
  // WILLNEED), so that it may start reading them; 0, or an error number.
  int (*adviseWillNeed)(int fd, off_t offset, off_t length);
  // pread that waits for no disk (preadv2 with RWF_NOWAIT): -1 with EAGAIN
  // when the bytes are not in the system's cache, -1 with EOPNOTSUPP where
  // the system cannot tell.
  ssize_t (*preadIfCached)(int fd, void* buffer, std::size_t size, off_t offset);
};

// Every row by its name, for the tests that go through them all.
inline constexpr auto kSystemCallRows = std::make_tuple(
    std::pair{"open", &SystemCalls::open}, std::pair{"openat", &SystemCalls::openat},
    std::pair{"close", &SystemCalls::close}, std::pair{"read", &SystemCalls::read},
    std::pair{"write", &SystemCalls::write}, std::pair{"writev", &SystemCalls::writev},
    std::pair{"fstat", &SystemCalls::fstat}, std::pair{"fstatat", &SystemCalls::fstatat},
    std::pair{"lstat", &SystemCalls::lstat}, std::pair{"ftruncate", &SystemCalls::ftruncate},
    std::pair{"lseek", &SystemCalls::lseek}, std::pair{"fchmod", &SystemCalls::fchmod},
    std::pair{"flock", &SystemCalls::flock}, std::pair{"unlink", &SystemCalls::unlink},
    std::pair{"duplicate", &SystemCalls::duplicate},
    std::pair{"readDirectory", &SystemCalls::readDirectory},
    std::pair{"openDirectoryStream", &SystemCalls::openDirectoryStream},
    std::pair{"readDirectoryStream", &SystemCalls::readDirectoryStream},
    std::pair{"closeDirectoryStream", &SystemCalls::closeDirectoryStream},
    std::pair{"fileSystemType", &SystemCalls::fileSystemType},
    std::pair{"fatAttributes", &SystemCalls::fatAttributes},
    std::pair{"getDosAttrib", &SystemCalls::getDosAttrib},
    std::pair{"getPathDosAttrib", &SystemCalls::getPathDosAttrib},
    std::pair{"getcwd", &SystemCalls::getcwd}, std::pair{"pread", &SystemCalls::pread},
    std::pair{"blockDeviceSize", &SystemCalls::blockDeviceSize},
    std::pair{"stat", &SystemCalls::stat}, std::pair{"realpath", &SystemCalls::realpath},
    std::pair{"descriptorFlags", &SystemCalls::descriptorFlags},
    std::pair{"duplicateTo", &SystemCalls::duplicateTo}, std::pair{"poll", &SystemCalls::poll},
    std::pair{"getrlimit", &SystemCalls::getrlimit},
    std::pair{"adviseWillNeed", &SystemCalls::adviseWillNeed},
    std::pair{"preadIfCached", &SystemCalls::preadIfCached});
static_assert(std::tuple_size_v<decltype(kSystemCallRows)> * sizeof(void (*)()) ==
                  sizeof(SystemCalls),
              "every row of the table is named in kSystemCallRows");

// The table in use; a test assigns an entry and calls restoreSystemCalls()
// when done.
SystemCalls& systemCalls();
void restoreSystemCalls();

}  // namespace vorna::os
