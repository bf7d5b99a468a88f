// What the port says about itself while a run goes on: one line each on
// standard error (a drive without a mapping, damage met in a disk image),
// and that a check could not be made, so that the run cannot end as a pass.
// One object per run, shared by the disk, its volumes and the run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/volume/volume.h"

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
  // A check could not be made, or a DOS question could not be answered.
  bool anyCheckNotMade() const { return checkNotMade_ || failureTold_; }

  // A DOS question that a volume could not answer: "vornachk: cannot
  // <operation> <DOS path> (<where>): <why>", and the run cannot end as a
  // pass.
  void failed(std::string_view operation, std::string_view dosPath,
              const VolumeFailure& failure) {
    std::string line = "vornachk: cannot ";
    line.append(operation).append(" ").append(dosPath);
    line.append(" (").append(failure.where).append("): ").append(failure.why);
    failureTold_ = true;
    tell(line);
  }

 private:
  Writer write_;
  bool checkNotMade_ = false;
  bool failureTold_ = false;
};

}  // namespace vorna
