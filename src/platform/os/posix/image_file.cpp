// Disk images and block devices on POSIX, read with pread.
#include "platform/os/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>

#include "platform/os/posix/posix_common.h"
#include "platform/os/posix/system_calls.h"

namespace vorna::os {

struct ImageFile::State {
  int fd = -1;
  std::uint64_t size = 0;
  std::uint64_t stored = 0;
  std::atomic<int> error = 0;  // a read on any thread may set it
};

ImageFile::ImageFile() : state_(std::make_unique<State>()) {}
ImageFile::~ImageFile() { close(); }

bool ImageFile::open(const std::string& hostPath) {
  close();
  int fd = systemCalls().open(hostPath.c_str(), posix::kReadFlags, 0);
  if (fd < 0) {
    state_->error = errno;
    return false;
  }
  struct stat st {};
  long long size = -1;
  long long stored = 0;
  bool kindKnown = systemCalls().fstat(fd, &st) == 0;
  if (kindKnown) {
    if (S_ISREG(st.st_mode)) {
      size = st.st_size;
      stored = static_cast<long long>(st.st_blocks) * 512;  // POSIX's unit for st_blocks
    } else if (S_ISBLK(st.st_mode)) {
      size = stored = systemCalls().blockDeviceSize(fd);
    }
  }
  if (size < 0) {
    // Neither a regular file nor a block device: no error of the system's,
    // only a kind that holds no image.
    state_->error = !kindKnown || S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) ? errno : 0;
    posix::closeDescriptor(fd);
    return false;
  }
  state_->fd = fd;
  state_->size = static_cast<std::uint64_t>(size);
  state_->stored = std::min(state_->size, static_cast<std::uint64_t>(stored));
  state_->error = 0;
  return true;
}

void ImageFile::close() {
  posix::closeDescriptor(state_->fd);
  state_->fd = -1;
  state_->size = 0;
}

// pread may return less than asked, so the loop goes on from where it stopped. On false the buffer
// may be partly filled.
bool ImageFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    // A larger offset would not fit the off_t that pread takes.
    if (state_->fd < 0 || offset > std::uint64_t(std::numeric_limits<off_t>::max())) {
      state_->error = EINVAL;
      return false;
    }
    ssize_t n = systemCalls().pread(state_->fd, bytes, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero bytes read means the end of the image, told from a failure by error 0.
      state_->error = n < 0 ? errno : 0;
      return false;
    }
    bytes += n;
    size -= std::size_t(n);
    offset += std::uint64_t(n);
  }
  return true;
}

std::uint64_t ImageFile::size() const { return state_->size; }

std::uint64_t ImageFile::storedBytes() const { return state_->stored; }

int ImageFile::lastError() const { return state_->error; }

void ImageFile::adviseWillRead(std::uint64_t offset, std::uint64_t length) {
  auto most = std::uint64_t(std::numeric_limits<off_t>::max());
  if (state_->fd < 0 || offset > most || length > most - offset) return;
  systemCalls().adviseWillNeed(state_->fd, off_t(offset), off_t(length));
}

// A short read (part of the bytes at hand) counts as not at hand.
ImageFile::Cached ImageFile::readAtIfCached(std::uint64_t offset, void* buffer, std::size_t size) {
  if (state_->fd < 0 || offset > std::uint64_t(std::numeric_limits<off_t>::max()))
    return Cached::unknown;
  for (;;) {
    ssize_t n = systemCalls().preadIfCached(state_->fd, buffer, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n >= 0 && std::size_t(n) == size) return Cached::read;
    if ((n < 0 && errno == EAGAIN) || n > 0) return Cached::notCached;
    return Cached::unknown;
  }
}

// pread keeps no position of the descriptor's.
bool ImageFile::readsInParallel() const { return true; }

}  // namespace vorna::os
