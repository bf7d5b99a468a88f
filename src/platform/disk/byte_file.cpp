/*
 * Serves a file as a byte stream through one window of kWindowSize bytes. Reading copies out of
 * the window and loads a new one when the position lies outside it, while moving the position does
 * no input at all. The length is taken once at open and bounds both reading and skipping.
 */
#include "platform/disk/byte_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/disk/opened_file.h"

namespace vorna {
namespace {

constexpr std::size_t kWindowSize = 65536;

}  // namespace

ByteFile::ByteFile() : file_(std::make_unique<OpenedFile>()), window_(new char[kWindowSize]) {}
// Defined here, where OpenedFile is a complete type, as unique_ptr needs that to delete it.
ByteFile::~ByteFile() = default;

bool ByteFile::open(const Disk& disk, std::string_view dosPath) {
  close();
  if (!file_->open(disk, dosPath)) return false;
  length_ = file_->file().size();
  return true;
}

void ByteFile::close() {
  file_->close();
  windowStart_ = position_ = length_ = 0;
  windowSize_ = 0;
}

// Reads the window that starts at the position.
bool ByteFile::loadWindow() {
  windowStart_ = position_;
  // Emptied first, so that after a failed read no position falls inside the window and the next
  // read tries again.
  windowSize_ = 0;
  if (!file_->isOpen()) return false;
  long n = file_->readAt(position_, window_.get(), kWindowSize);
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
