// What the port says about itself while a run goes on: one line each on
// standard error (a drive without a mapping, damage met in a disk image),
// and that a check could not be made, so that the run cannot end as a pass.
// One object per run, shared by the disk, its volumes and the run.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace vorna {

class PortNotes {
 public:
  using Writer = std::function<void(std::string_view line)>;

  explicit PortNotes(Writer write = {}) : write_(std::move(write)) {}
  PortNotes(const PortNotes&) = delete;
  PortNotes& operator=(const PortNotes&) = delete;

  void tell(std::string_view line) const {
    if (write_) write_(line);
  }
  void checkNotMade() { checkNotMade_ = true; }
  bool anyCheckNotMade() const { return checkNotMade_; }

 private:
  Writer write_;
  bool checkNotMade_ = false;
};

}  // namespace vorna
