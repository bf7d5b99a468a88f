// Every system call of the POSIX layer goes through this table, so that a
// test can make one of them fail with the error it chooses (a full disk on
// a write, EIO on a read, EMFILE on an open) without root, a full disk or a
// special file system. The program itself never changes it.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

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
  // Tells the system that these bytes will be read soon (posix_fadvise
  // WILLNEED), so that it may start reading them; 0, or an error number.
  int (*adviseWillNeed)(int fd, off_t offset, off_t length);
  // pread that waits for no disk (preadv2 with RWF_NOWAIT): -1 with EAGAIN
  // when the bytes are not in the system's cache, -1 with EOPNOTSUPP where
  // the system cannot tell.
  ssize_t (*preadIfCached)(int fd, void* buffer, std::size_t size, off_t offset);
};

// The table in use; a test assigns an entry and calls restoreSystemCalls()
// when done.
SystemCalls& systemCalls();
void restoreSystemCalls();

}  // namespace vorna::os
