// Directories on POSIX: Linux reads them with getdents64 straight into one
// large buffer; other systems (or a build that asks for it) use fdopendir
// and readdir.
#include "platform/os/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#if defined(__linux__) && !defined(VORNACHK_PORTABLE_READDIR)
#define VORNACHK_GETDENTS 1
#endif

#include "platform/os/host_path.h"
#include "platform/os/posix/posix_common.h"

namespace vorna::os {

using posix::attribValue;
using posix::closeDescriptor;
using posix::kDosAttribMax;
using posix::kReadFlags;
using posix::statFacts;

struct Directory::State {
  int fd = -1;
  bool listable = false;
  std::string path;
#if VORNACHK_GETDENTS
  std::unique_ptr<char[]> records;  // what getdents64 gave; only while reading
  long filled = 0;
  long offset = 0;
#else
  DIR* stream = nullptr;  // owns fd once made
#endif
  int fat = -1;  // the volume is a FAT mount: -1 not asked yet, 0 no, 1 yes
};

namespace {

#if VORNACHK_GETDENTS
constexpr long kRecordBufferSize = 32768;
#endif
#if defined(__linux__)
constexpr long kMsdosMagic = 0x4d44;
#endif

// A directory opened for its entries, or, when it may be entered but not
// read, for looking its entries up by name; `listable` tells which.
int openDirectory(int at, const char* path, int flags, bool& listable) {
  int fd = systemCalls().openat(at, path, kReadFlags | O_DIRECTORY | flags, 0);
  listable = fd >= 0;
  if (fd >= 0 || errno != EACCES) return fd;
#if defined(O_PATH)
  return systemCalls().openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC | flags, 0);
#elif defined(O_SEARCH)
  return systemCalls().openat(at, path, O_SEARCH | O_DIRECTORY | O_CLOEXEC | flags, 0);
#else
  return -1;
#endif
}

// The user.DOSATTRIB value of entry `name` of the directory open as `dirFd`,
// a final symbolic link followed, asked without the directory's path (which
// may be longer than PATH_MAX): through /proc/self/fd where Linux has it,
// else through a descriptor of the entry itself.
long childDosAttribAt(int dirFd, std::string_view name, char* buffer, std::size_t size) {
#if defined(__linux__)
  std::string through = "/proc/self/fd/" + std::to_string(dirFd) + "/";
  through.append(name);
  long length = systemCalls().getPathDosAttrib(through.c_str(), true, buffer, size);
  if (length >= 0 || errno != ENOENT) return length;
#endif
  std::string child(name);
  int fd = systemCalls().openat(dirFd, child.c_str(), kReadFlags, 0);
  if (fd < 0) return -1;
  long found = systemCalls().getDosAttrib(fd, buffer, size);
  closeDescriptor(fd);
  return found;
}

bool isDotOrDotDot(const char* name, std::size_t length) {
  return (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
}

// Makes `fd`, just given by a call, the open directory; when the call gave
// none, its error is noted instead. `path` is the host path, where the
// directory was opened by one.
bool takeDescriptor(std::unique_ptr<Directory::State>& state, CallError& error, int fd,
                    bool listable, std::string_view path) {
  if (fd < 0) {
    error.note(errno);
    return false;
  }
  if (!state) state = std::make_unique<Directory::State>();
  state->fd = fd;
  state->listable = listable;
  state->path.assign(path);
  return true;
}

#if defined(__linux__)
bool onFatMount(Directory::State& s) {
  if (s.fat < 0) {
    s.fat = systemCalls().fileSystemType(s.fd) == kMsdosMagic ? 1 : 0;
  }
  return s.fat == 1;
}
#endif

}  // namespace

Directory::Directory() = default;
Directory::~Directory() { close(); }

bool Directory::isOpen() const { return state_ && state_->fd >= 0; }

bool Directory::listable() const { return isOpen() && state_->listable; }

bool Directory::open(const std::string& hostPath) {
  close();
  bool listable = false;
  int fd = openDirectory(AT_FDCWD, hostPath.c_str(), 0, listable);
  return takeDescriptor(state_, error_, fd, listable, hostPath);
}

bool Directory::openChild(const Directory& parent, std::string_view name) {
  close();
  if (!parent.isOpen()) return false;
  std::string child(name);
  bool listable = false;
  int fd = openDirectory(parent.state_->fd, child.c_str(), O_NOFOLLOW, listable);
  return takeDescriptor(state_, error_, fd, listable, {});
}

bool Directory::duplicate(const Directory& other) {
  close();
  if (!other.isOpen()) return false;
  int fd = systemCalls().duplicate(other.state_->fd);
  return takeDescriptor(state_, error_, fd, false, {});
}

void Directory::close() {
  readError_ = 0;
  if (!state_) return;
  State& s = *state_;
#if VORNACHK_GETDENTS
  closeDescriptor(s.fd);
  s.records.reset();
  s.filled = s.offset = 0;
#else
  if (s.stream)
    systemCalls().closeDirectoryStream(s.stream);  // closes fd with it
  else
    closeDescriptor(s.fd);
  s.stream = nullptr;
#endif
  s.fd = -1;
  s.listable = false;
  s.fat = -1;
}

#if VORNACHK_GETDENTS

bool Directory::readEntry(DirEntry& entry) {
  if (!listable()) return false;
  State& s = *state_;
  if (!s.records) s.records = std::make_unique<char[]>(kRecordBufferSize);
  // The layout of one record of getdents64 (struct linux_dirent64).
  struct Dirent64 {
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
  };
  for (;;) {
    if (s.offset >= s.filled) {
      s.filled = systemCalls().readDirectory(s.fd, s.records.get(), kRecordBufferSize);
      s.offset = 0;
      if (s.filled < 0) {
        readError_ = errno;
        error_.note(errno);
      }
      if (s.filled <= 0) {
        // Read to its end: a directory kept open while its subdirectories
        // are walked holds no record buffer, whatever the depth.
        s.records.reset();
        s.filled = 0;
        return false;
      }
    }
    const char* record = s.records.get() + s.offset;
    unsigned short reclen;
    unsigned char type;
    std::memcpy(&reclen, record + offsetof(Dirent64, reclen), sizeof reclen);
    std::memcpy(&type, record + offsetof(Dirent64, type), sizeof type);
    if (reclen == 0) return false;  // never seen; would not move on
    s.offset += reclen;
    const char* name = record + offsetof(Dirent64, name);
    std::size_t length = std::strlen(name);  // the kernel ends every name with a NUL
    if (isDotOrDotDot(name, length)) continue;
    entry.name = std::string_view(name, length);
    switch (type) {
      case DT_REG: entry.type = EntryType::regular; break;
      case DT_DIR: entry.type = EntryType::directory; break;
      case DT_LNK: case DT_UNKNOWN: entry.type = EntryType::unknown; break;
      default: entry.type = EntryType::other; break;
    }
    return true;
  }
}

#else

bool Directory::readEntry(DirEntry& entry) {
  if (!listable()) return false;
  State& s = *state_;
  if (!s.stream) {
    // The stream takes over the descriptor; fd stays usable for the *at calls.
    s.stream = systemCalls().openDirectoryStream(s.fd);
    if (!s.stream) {
      readError_ = errno;
      error_.note(errno);
      return false;
    }
  }
  for (;;) {
    errno = 0;
    struct dirent* found = systemCalls().readDirectoryStream(s.stream);
    if (!found) {
      if (errno != 0) {
        readError_ = errno;
        error_.note(errno);
      }
      return false;
    }
    const char* name = found->d_name;
    std::size_t length = std::strlen(name);
    if (isDotOrDotDot(name, length)) continue;
    entry.name = std::string_view(name, length);
    entry.type = EntryType::unknown;  // d_type is not everywhere: stat tells
#if defined(DT_REG) && defined(DT_DIR) && defined(DT_LNK) && defined(DT_UNKNOWN)
    switch (found->d_type) {
      case DT_REG: entry.type = EntryType::regular; break;
      case DT_DIR: entry.type = EntryType::directory; break;
      case DT_LNK: case DT_UNKNOWN: break;
      default: entry.type = EntryType::other; break;
    }
#endif
    return true;
  }
}

#endif

std::optional<EntryStat> Directory::stat() const {
  struct stat st;
  if (!isOpen()) return std::nullopt;
  if (systemCalls().fstat(state_->fd, &st) != 0) {
    error_.note(errno);
    return std::nullopt;
  }
  return statFacts(st);
}

std::optional<std::uint64_t> Directory::deviceId() const {
  auto facts = stat();
  if (!facts) return std::nullopt;
  return facts->device;
}

std::optional<EntryStat> Directory::statChild(std::string_view name) const {
  struct stat st;
  if (!isOpen()) return std::nullopt;
  std::string child(name);
  if (systemCalls().fstatat(state_->fd, child.c_str(), &st, 0) != 0) {
    error_.note(errno);
    return std::nullopt;
  }
  return statFacts(st);
}

std::optional<std::string> Directory::dosAttrib() const {
  char buffer[kDosAttribMax];
  if (!isOpen()) return std::nullopt;
  return attribValue(systemCalls().getDosAttrib(state_->fd, buffer, sizeof buffer), buffer,
                     error_);
}

std::optional<std::string> Directory::childDosAttrib(std::string_view name) const {
  char buffer[kDosAttribMax];
  if (!isOpen()) return std::nullopt;
  long length = childDosAttribAt(state_->fd, name, buffer, sizeof buffer);
  if (length < 0 && errno == ENOENT && !state_->path.empty()) {
    std::string child = joinHostPath(state_->path, name);
    length = systemCalls().getPathDosAttrib(child.c_str(), true, buffer, sizeof buffer);
  }
  return attribValue(length, buffer, error_);
}

bool Directory::fileSystemKeepsDosBits() const {
#if defined(__linux__)
  return isOpen() && onFatMount(*state_);
#else
  return false;
#endif
}

std::optional<std::uint8_t> Directory::childFileSystemDosBits(std::string_view name) const {
#if defined(__linux__)
  if (!isOpen() || !onFatMount(*state_)) return std::nullopt;
  std::string child(name);
  int fd = systemCalls().openat(state_->fd, child.c_str(), kReadFlags, 0);
  if (fd < 0) return std::nullopt;
  std::uint32_t bits = 0;
  int rc = systemCalls().fatAttributes(fd, &bits);
  closeDescriptor(fd);
  if (rc != 0) return std::nullopt;
  return std::uint8_t(bits);
#else
  (void)name;
  return std::nullopt;
#endif
}

}  // namespace vorna::os
