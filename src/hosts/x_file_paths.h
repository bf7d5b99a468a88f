// The X files a host search found, in the order found: at most 500, so the
// memory taken does not grow with the drive.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vorna {

inline constexpr std::size_t kMaxXFilePaths = 500;

class XFilePaths {
 public:
  // False, and nothing kept, once the list is full.
  bool append(std::string path) {
    if (full()) return false;
    paths_[count_++] = std::move(path);
    return true;
  }
  bool full() const { return count_ == kMaxXFilePaths; }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  const std::string* begin() const { return paths_.data(); }
  const std::string* end() const { return paths_.data() + count_; }

 private:
  std::array<std::string, kMaxXFilePaths> paths_;
  std::size_t count_ = 0;
};

}  // namespace vorna
