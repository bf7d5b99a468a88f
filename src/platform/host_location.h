// Where a DOS path leads on the host: the directory that holds its last
// component, and that component.
#pragma once

#include <string>

namespace vorna {

struct HostLocation {
  std::string directory;  // host path of the directory to search
  std::string last;       // the last component as written; empty: the directory itself
};

}  // namespace vorna
