#include "platform/os/posix/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/syscall.h>
#include <sys/xattr.h>
#elif defined(__APPLE__)
#include <sys/xattr.h>
#endif

namespace vorna::os {
namespace {

constexpr char kDosAttribName[] = "user.DOSATTRIB";

int openPath(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int openInDirectory(int directory, const char* path, int flags, mode_t mode) {
  return ::openat(directory, path, flags, mode);
}

long readDirectoryRecords(int fd, char* buffer, std::size_t size) {
#if defined(__linux__)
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
  return followLink ? ::getxattr(path, kDosAttribName, buffer, size)
                    : ::lgetxattr(path, kDosAttribName, buffer, size);
#elif defined(__APPLE__)
  return ::getxattr(path, kDosAttribName, buffer, size, 0, followLink ? 0 : XATTR_NOFOLLOW);
#else
  (void)path, (void)followLink, (void)buffer, (void)size;
  return -1;
#endif
}

constexpr SystemCalls kDefaults = {
    openPath, openInDirectory, ::close, ::read, ::pread, ::write, ::writev, ::fstat, ::fstatat,
    ::lstat, ::ftruncate, ::unlink, readDirectoryRecords, descriptorDosAttrib, pathDosAttrib,
};

SystemCalls current = kDefaults;

}  // namespace

SystemCalls& systemCalls() { return current; }

void restoreSystemCalls() { current = kDefaults; }

}  // namespace vorna::os
