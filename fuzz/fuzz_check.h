// What the harnesses share: a check that stops the fuzzer with a message,
// and a reader of harness parameters from the front of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Unlike assert, always on, and the failing condition is named in the report.
#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                                \
      std::abort();                                                            \
    }                                                                          \
  } while (0)

namespace vorna::fuzz {

// Takes harness parameters from the front of the input; what is left is the
// data under test. Missing bytes read as 0, so every input is usable.
class InputSplitter {
 public:
  InputSplitter(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  std::uint16_t word() {
    std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }
  // Up to `count` bytes, fewer at the end of the input.
  std::string_view bytes(std::size_t count) {
    std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    return taken;
  }
  // A piece of the input ended by `separator` (not included) or the end.
  std::string_view until(char separator) {
    std::size_t at = rest_.find(separator);
    std::string_view taken = rest_.substr(0, at);
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
    return taken;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace vorna::fuzz
