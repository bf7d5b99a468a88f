/*
 * Routes the POSIX layer's system calls through one process-wide table of function pointers.
 * Callers reach the working copy by reference through systemCalls(), so an entry assigned there
 * redirects later calls until restoreSystemCalls() copies the defaults back. Small wrappers give
 * variadic or platform-dependent calls one fixed signature, and the other entries point straight
 * at the system's functions. The table has no lock, so entries must be swapped while no other
 * thread calls through it.
 */
#include "platform/os/posix/system_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#if defined(__linux__)
#include <sys/uio.h>
#include <linux/fs.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#elif defined(__APPLE__)
#include <sys/xattr.h>
#endif

namespace vorna::os {
namespace {

constexpr char kDosAttribName[] = "user.DOSATTRIB";

// ::open is variadic, so its address does not fit the table's three-argument pointer; mode counts
// only when the flags can create a file.
int openPath(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int openInDirectory(int directory, const char* path, int flags, mode_t mode) {
  return ::openat(directory, path, flags, mode);
}

// Sets close-on-exec in the same step as the copy, which plain dup cannot do.
int duplicateDescriptor(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

long fileSystemTypeOf(int fd) {
#if defined(__linux__)
  struct statfs fs;
  return ::fstatfs(fd, &fs) == 0 ? long(fs.f_type) : -1;
#else
  (void)fd;
  return -1;
#endif
}

int fatAttributesOf(int fd, std::uint32_t* bits) {
#if defined(__linux__)
  return ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, bits);
#else
  (void)fd, (void)bits;
  return -1;
#endif
}

long readDirectoryRecords(int fd, char* buffer, std::size_t size) {
#if defined(__linux__)
  // Gives the number of bytes filled, 0 at the directory's end, or -1 with errno set.
  return ::syscall(SYS_getdents64, fd, buffer, size);
#else
  (void)fd, (void)buffer, (void)size;
  return -1;
#endif
}

// A system without extended attributes has none, and the DOS bits then come
// from the name and the mode alone.
long descriptorDosAttrib(int fd, char* buffer, std::size_t size) {
#if defined(__linux__)
  return ::fgetxattr(fd, kDosAttribName, buffer, size);
#elif defined(__APPLE__)
  return ::fgetxattr(fd, kDosAttribName, buffer, size, 0, 0);
#else
  (void)fd, (void)buffer, (void)size;
  return -1;
#endif
}

long pathDosAttrib(const char* path, bool followLink, char* buffer, std::size_t size) {
#if defined(__linux__)
  // A value longer than the buffer fails with ERANGE, which posix::attribValue takes as no value.
  return followLink ? ::getxattr(path, kDosAttribName, buffer, size)
                    : ::lgetxattr(path, kDosAttribName, buffer, size);
#elif defined(__APPLE__)
  return ::getxattr(path, kDosAttribName, buffer, size, 0, followLink ? 0 : XATTR_NOFOLLOW);
#else
  (void)path, (void)followLink, (void)buffer, (void)size;
  return -1;
#endif
}

long long deviceSize(int fd) {
#if defined(__linux__)
  std::uint64_t bytes = 0;
  if (::ioctl(fd, BLKGETSIZE64, &bytes) == 0) return static_cast<long long>(bytes);
#endif
  // This moves the descriptor's position, which pread neither uses nor changes.
  off_t end = ::lseek(fd, 0, SEEK_END);
  return end < 0 ? -1 : static_cast<long long>(end);
}

int descriptorFlagsOf(int fd) { return ::fcntl(fd, F_GETFD); }

int adviseWillNeed(int fd, off_t offset, off_t length) {
#if defined(POSIX_FADV_WILLNEED)
  // posix_fadvise returns its error number and leaves errno alone.
  return ::posix_fadvise(fd, offset, length, POSIX_FADV_WILLNEED);
#else
  (void)fd, (void)offset, (void)length;
  return 0;
#endif
}

ssize_t preadIfCached(int fd, void* buffer, std::size_t size, off_t offset) {
#if defined(__linux__) && defined(RWF_NOWAIT)
  struct iovec part = {buffer, size};
  // May give only the cached front part: 1024 of 4096 bytes asked returns 1024, which
  // ImageFile::readAtIfCached reports as notCached.
  return ::preadv2(fd, &part, 1, offset, RWF_NOWAIT);
#else
  (void)fd, (void)buffer, (void)size, (void)offset;
  // readAtIfCached turns this error into Cached::unknown.
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// Designated initializers must keep the members' declaration order, and a row left out here would
// be a null pointer.
constexpr SystemCalls kDefaults = {
    .open = openPath,
    .openat = openInDirectory,
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .writev = ::writev,
    .fstat = ::fstat,
    .fstatat = ::fstatat,
    .lstat = ::lstat,
    .ftruncate = ::ftruncate,
    .lseek = ::lseek,
    .fchmod = ::fchmod,
    .flock = ::flock,
    .unlink = ::unlink,
    .duplicate = duplicateDescriptor,
    .readDirectory = readDirectoryRecords,
    .openDirectoryStream = ::fdopendir,
    .readDirectoryStream = ::readdir,
    .closeDirectoryStream = ::closedir,
    .fileSystemType = fileSystemTypeOf,
    .fatAttributes = fatAttributesOf,
    .getDosAttrib = descriptorDosAttrib,
    .getPathDosAttrib = pathDosAttrib,
    .getcwd = ::getcwd,
    .pread = ::pread,
    .blockDeviceSize = deviceSize,
    .stat = ::stat,
    .realpath = ::realpath,
    .descriptorFlags = descriptorFlagsOf,
    .duplicateTo = ::dup2,
    .poll = ::poll,
    .getrlimit = ::getrlimit,
    .adviseWillNeed = adviseWillNeed,
    .preadIfCached = preadIfCached,
};

// Copied from a constant, so it is filled before any static constructor runs.
SystemCalls current = kDefaults;

}  // namespace

SystemCalls& systemCalls() { return current; }

void restoreSystemCalls() { current = kDefaults; }

}  // namespace vorna::os
