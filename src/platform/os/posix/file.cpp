// Regular files on POSIX.
#include "platform/os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/posix/posix_common.h"

namespace vorna::os {

using posix::attribValue;
using posix::closeDescriptor;
using posix::kDosAttribMax;
using posix::kReadFlags;
using posix::statFacts;

struct InputFile::State {
  int fd = -1;
  std::uint64_t size = 0;
  EntryStat opened;  // what the file was when it was opened
};

struct OutputFile::State {
  int fd = -1;
  int error = 0;
  EntryStat opened;
  int held = -1;  // holdIdentity's descriptor
};

namespace {

// Never through a symbolic link, never into a device, FIFO or directory (not
// even opened: opening one can have effects of its own).
constexpr int kWriteFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The descriptor when it is open on a regular file, which `st` then
// describes; -1 otherwise, closed.
int regularFileOnly(int fd, struct stat& st) {
  if (fd < 0) return -1;
  if (systemCalls().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    closeDescriptor(fd);
    return -1;
  }
  return fd;
}

// Writes what `parts` holds from byte `done` on, piece by piece.
bool finishWrite(int fd, std::string_view first, std::string_view second, std::size_t done,
                 int& error) {
  for (std::string_view piece : {first, second}) {
    if (done >= piece.size()) {
      done -= piece.size();
      continue;
    }
    piece.remove_prefix(done);
    done = 0;
    while (!piece.empty()) {
      ssize_t m = systemCalls().write(fd, piece.data(), piece.size());
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) {
        error = m < 0 ? errno : ENOSPC;  // a regular file takes no bytes only when full
        return false;
      }
      piece.remove_prefix(std::size_t(m));
    }
  }
  return true;
}

}  // namespace

// ---- Input ---------------------------------------------------------------

InputFile::InputFile() = default;
InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& hostPath) {
  close();
  int fd = systemCalls().open(hostPath.c_str(), kReadFlags, 0);
  if (fd < 0) {
    error_.note(errno);
    return false;
  }
  struct stat st;
  bool statFailed = systemCalls().fstat(fd, &st) != 0;
  if (statFailed || !S_ISREG(st.st_mode)) {
    error_.note(statFailed ? errno : 0);  // a FIFO or a device is no file: no error
    closeDescriptor(fd);
    return false;
  }
  if (!state_) state_ = std::make_unique<State>();
  state_->fd = fd;
  state_->size = std::uint64_t(st.st_size);
  state_->opened = statFacts(st);
  return true;
}

void InputFile::close() {
  if (!state_) return;
  closeDescriptor(state_->fd);
  state_->fd = -1;
  state_->size = 0;
}

long InputFile::read(char* buffer, std::size_t size) {
  if (!state_ || state_->fd < 0) return -1;
  for (;;) {
    ssize_t n = systemCalls().read(state_->fd, buffer, size);
    if (n >= 0) return long(n);
    if (errno == EINTR) continue;
    error_.note(errno);
    return -1;
  }
}

bool InputFile::seek(std::uint64_t position) {
  if (!state_ || state_->fd < 0) return false;
  off_t at = systemCalls().lseek(state_->fd, off_t(position), SEEK_SET);
  if (at < 0) error_.note(errno);
  return at == off_t(position);
}

std::uint64_t InputFile::size() const { return state_ ? state_->size : 0; }

std::optional<EntryStat> InputFile::openedAs() const {
  if (!state_ || state_->fd < 0) return std::nullopt;
  return state_->opened;
}

// ---- Output --------------------------------------------------------------

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() {
  close();
  if (state_) closeDescriptor(state_->held);
}

bool OutputFile::create(const std::string& hostPath) {
  close();
  // Allocated before the file exists: once it does, nothing may fail
  // before the caller names it for removal.
  if (!state_) state_ = std::make_unique<State>();
  struct stat st;
  int fd = regularFileOnly(
      systemCalls().open(hostPath.c_str(), kWriteFlags | O_CREAT | O_EXCL, 0666), st);
  if (fd < 0) {
    error_.note(errno);
    return false;
  }
  // The descriptor writes whatever the mode says; the owner's bits are for
  // the probes, the read-back of the listing by its name, and the next run,
  // which would take a file without the write bit for a read-only one.
  constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
  if ((st.st_mode & kOwnerReadWrite) != kOwnerReadWrite)
    systemCalls().fchmod(fd, (st.st_mode & 07777) | kOwnerReadWrite);
  closeDescriptor(state_->held);
  *state_ = State{fd, 0, statFacts(st)};
  return true;
}

bool OutputFile::openExisting(const std::string& hostPath) {
  close();
  struct stat st;
  // Anything but a regular file is not even opened.
  if (systemCalls().lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error_.note(errno);
    return false;
  }
  int fd = regularFileOnly(systemCalls().open(hostPath.c_str(), kWriteFlags, 0), st);
  if (fd < 0) {
    error_.note(errno);
    return false;
  }
  if (!state_) state_ = std::make_unique<State>();
  closeDescriptor(state_->held);
  *state_ = State{fd, 0, statFacts(st)};
  return true;
}

void OutputFile::close() {
  if (!state_ || state_->fd < 0) return;
  // A file system that writes back late (NFS) reports a failed write here.
  if (systemCalls().close(state_->fd) != 0 && errno != EINTR && state_->error == 0)
    state_->error = errno;
  state_->fd = -1;
}

bool OutputFile::isOpen() const { return state_ && state_->fd >= 0; }

std::optional<EntryStat> OutputFile::stat() {
  struct stat st;
  if (!isOpen()) return std::nullopt;
  if (systemCalls().fstat(state_->fd, &st) != 0) {
    error_.note(errno);
    return std::nullopt;
  }
  return statFacts(st);
}

std::optional<std::string> OutputFile::dosAttrib() const {
  char buffer[kDosAttribMax];
  if (!isOpen()) return std::nullopt;
  return attribValue(systemCalls().getDosAttrib(state_->fd, buffer, sizeof buffer), buffer);
}

bool OutputFile::empty() {
  if (!isOpen()) return false;
  if (systemCalls().ftruncate(state_->fd, 0) == 0) return true;
  error_.note(errno);
  return false;
}

bool OutputFile::write(std::string_view first, std::string_view second) {
  if (!isOpen()) return false;
  struct iovec parts[2] = {
      {const_cast<char*>(first.data()), first.size()},
      {const_cast<char*>(second.data()), second.size()},
  };
  int count = second.empty() ? 1 : 2;
  std::size_t total = first.size() + second.size();
  ssize_t n;
  do n = systemCalls().writev(state_->fd, parts, count);
  while (n < 0 && errno == EINTR);
  if (n == ssize_t(total)) return true;
  if (n < 0) {
    state_->error = errno;
    return false;
  }
  // A short write: finish it piece by piece.
  return finishWrite(state_->fd, first, second, std::size_t(n), state_->error);
}

int OutputFile::lastError() const { return state_ ? state_->error : 0; }

std::optional<EntryStat> OutputFile::openedAs() const {
  if (!isOpen()) return std::nullopt;
  return state_->opened;
}

void OutputFile::holdIdentity() {
  if (isOpen() && state_->held < 0) state_->held = systemCalls().duplicate(state_->fd);
}

// A file unlinked while open would go with its last descriptor, but then it
// could no longer be read by name; what is left to POSIX is removing it on
// the signals that can be caught.
void OutputFile::removeAtProcessEnd() {}

// ---- Names ---------------------------------------------------------------

std::optional<EntryStat> linkStat(const std::string& hostPath, int* error) {
  struct stat st;
  if (systemCalls().lstat(hostPath.c_str(), &st) != 0) {
    if (error) *error = errno;
    return std::nullopt;
  }
  return statFacts(st);
}

std::optional<std::string> linkDosAttrib(const std::string& hostPath) {
  char buffer[kDosAttribMax];
  return attribValue(
      systemCalls().getPathDosAttrib(hostPath.c_str(), false, buffer, sizeof buffer), buffer);
}

bool unlinkFile(const std::string& hostPath, int* error) {
  if (systemCalls().unlink(hostPath.c_str()) == 0) return true;
  if (error) *error = errno;
  return false;
}

NameRemoval removeFileName(const std::string& hostPath, int* error) {
  if (systemCalls().unlink(hostPath.c_str()) == 0) return NameRemoval::removed;
  int failed = errno;  // read once, where the call failed
  if (error) *error = failed;
  switch (failed) {
    case ENOENT: return NameRemoval::absent;
    case EACCES: case EPERM: return NameRemoval::namesFixed;
    default: return NameRemoval::failed;
  }
}

}  // namespace vorna::os
