#include "platform/disk/byte_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/disk/disk.h"

namespace vorna {
namespace {

constexpr std::size_t kWindowSize = 65536;

}  // namespace

struct ByteFile::Source {
  std::unique_ptr<VolumeFile> file;
  const Disk* disk = nullptr;
  std::string dosPath;
};

ByteFile::ByteFile() : file_(std::make_unique<Source>()), window_(new char[kWindowSize]) {}
ByteFile::~ByteFile() = default;

bool ByteFile::open(const Disk& disk, std::string_view dosPath) {
  close();
  Source& s = *file_;
  s.file = disk.openFile(dosPath);
  if (!s.file) return false;
  s.disk = &disk;
  s.dosPath.assign(dosPath);
  length_ = s.file->size();
  return true;
}

void ByteFile::close() {
  file_->file.reset();
  windowStart_ = position_ = length_ = 0;
  windowSize_ = 0;
}

// Reads the window that starts at the position.
bool ByteFile::loadWindow() {
  windowStart_ = position_;
  windowSize_ = 0;
  Source& s = *file_;
  if (!s.file) return false;
  long n = s.file->readAt(position_, window_.get(), kWindowSize);
  if (n < 0) {
    if (auto failure = s.file->takeFailure()) s.disk->portNotes().failed("read", s.dosPath, *failure);
  }
  if (n <= 0) return false;
  windowSize_ = std::size_t(n);
  return true;
}

std::size_t ByteFile::read(std::uint8_t* out, std::size_t size) {
  std::size_t obtained = 0;
  while (obtained < size && position_ < length_) {
    if (position_ < windowStart_ || position_ >= windowStart_ + windowSize_) {
      if (!loadWindow()) break;
    }
    std::size_t offset = std::size_t(position_ - windowStart_);
    std::size_t n = std::min(size - obtained, windowSize_ - offset);
    std::memcpy(out + obtained, window_.get() + offset, n);
    obtained += n;
    position_ += n;
  }
  return obtained;
}

std::uint64_t ByteFile::skip(std::uint64_t count) {
  std::uint64_t passed = std::min(count, length_ - std::min(position_, length_));
  position_ += passed;
  return passed;
}

void ByteFile::stepBack(std::uint64_t count) { position_ -= std::min(count, position_); }

}  // namespace vorna
