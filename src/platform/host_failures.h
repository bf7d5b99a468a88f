// The host failing under a DOS question: an operation on a file or directory
// that failed for a reason DOS has no answer for (an I/O error, memory or
// descriptors run out). Each is told on one line of standard error, and the
// run can then no longer end as a pass; any other failure (no such entry,
// no right to open it) is DOS's own answer and is not told.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorna {

// The line told: the operation, the DOS path, the host path and the reason.
std::string hostFailureLine(std::string_view operation, std::string_view dosPath,
                            std::string_view hostPath, int error);

class HostFailures {
 public:
  using Tell = std::function<void(std::string_view line)>;
  explicit HostFailures(Tell tell = {}) : tell_(std::move(tell)) {}

  // `error` from the system (errno, or GetLastError on Windows). True when
  // it is the host failing, which is then told.
  bool failed(std::string_view operation, std::string_view dosPath, std::string_view hostPath,
              int error) const;
  bool any() const { return told_ != 0; }
  // How many were told so far.
  std::size_t told() const { return told_; }

 private:
  Tell tell_;
  mutable std::size_t told_ = 0;
};

}  // namespace vorna
