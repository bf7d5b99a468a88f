// What the POSIX layer's files share: open flags, stat facts, EINTR retries.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/os/call_error.h"
#include "platform/os/directory.h"
#include "platform/os/posix/system_calls.h"

namespace vorna::os::posix {

// Open flags for reading that never block and never follow into a terminal.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// The longest user.DOSATTRIB value read; longer ones are of no known form.
constexpr std::size_t kDosAttribMax = 256;

inline EntryStat statFacts(const struct stat& st) {
  EntryStat facts;
  facts.isRegular = S_ISREG(st.st_mode);
  facts.isDirectory = S_ISDIR(st.st_mode);
  facts.ownerMayWrite = (st.st_mode & S_IWUSR) != 0;
  facts.size = std::uint64_t(st.st_size);
  facts.modified = st.st_mtime;
  facts.device = std::uint64_t(st.st_dev);
  facts.linkCount = std::uint64_t(st.st_nlink);
  facts.fileId = std::uint64_t(st.st_ino);
  return facts;
}

// A user.DOSATTRIB value, or nothing. The system has none to give (no such
// attribute, a file system without them, a value too long to be of a known
// form, no right to read it) or could not give it: then `error` is set.
inline std::optional<std::string> attribValue(long length, const char* buffer, CallError& error) {
  if (length >= 0) return std::string(buffer, std::size_t(length));
  switch (errno) {
    case ENODATA:
#if defined(ENOATTR) && ENOATTR != ENODATA
    case ENOATTR:
#endif
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case ERANGE:
    case E2BIG:
      break;
    default:
      error.note(errno);
  }
  return std::nullopt;
}

// The same where a failure changes nothing: the bits of a file the program writes.
inline std::optional<std::string> attribValue(long length, const char* buffer) {
  CallError ignored;
  return attribValue(length, buffer, ignored);
}

inline void closeDescriptor(int fd) {
  if (fd >= 0) systemCalls().close(fd);
}

}  // namespace vorna::os::posix
