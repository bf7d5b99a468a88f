// The report log: created or emptied at the start, one CR LF line per write.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/file.h"

namespace vorna {

class LogFile {
 public:
  // False when the file cannot be created; later writes are then skipped.
  bool open(const std::string& hostPath);
  void writeLine(std::string_view line);
  void close();

 private:
  os::OutputFile file_;
};

}  // namespace vorna
