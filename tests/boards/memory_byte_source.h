// A ByteSource over bytes held in memory, for tests that read records from a string.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/disk/byte_file.h"

namespace vorna {

// Serves bytes through one position that read, skip and stepBack move, each stopping at the ends
// instead of failing. The bytes are not owned, so their storage must outlive the source.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t length() const override { return bytes_.size(); }
  std::uint64_t position() const override { return position_; }
  std::size_t read(std::uint8_t* out, std::size_t size) override {
    std::size_t n = std::min(size, bytes_.size() - position_);
    // An empty view may hold a null pointer, which memcpy must not get.
    if (n > 0) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  std::uint64_t skip(std::uint64_t count) override {
    // Compared in 64 bits, so a huge count is not cut first.
    std::size_t n = std::size_t(std::min<std::uint64_t>(count, bytes_.size() - position_));
    position_ += n;
    return n;
  }
  void stepBack(std::uint64_t count) override {
    position_ -= std::size_t(std::min<std::uint64_t>(count, position_));
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace vorna
