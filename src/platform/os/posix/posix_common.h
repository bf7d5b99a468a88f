// What the POSIX layer's files share: open flags, stat facts, EINTR retries.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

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
  return facts;
}

inline std::optional<std::string> attribValue(long length, const char* buffer) {
  if (length < 0) return std::nullopt;
  return std::string(buffer, std::size_t(length));
}

inline void closeDescriptor(int fd) {
  if (fd >= 0) systemCalls().close(fd);
}

}  // namespace vorna::os::posix
