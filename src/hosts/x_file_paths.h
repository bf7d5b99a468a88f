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
// Longer than any path the system can open: such a path (only a corrupt
// listing makes one) still counts as found but is kept empty, as it names no
// file that could be read, so 500 of them cost no memory.
inline constexpr std::size_t kMaxOpenablePath = 4096;

class XFilePaths {
 public:
  // False, and nothing kept, once the list is full.
  bool append(std::string path) {
    if (full()) return false;
    if (path.size() <= kMaxOpenablePath) paths_[count_] = std::move(path);
    ++count_;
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
