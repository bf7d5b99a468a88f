#include "platform/log_file.h"

#include <string>

#include "platform/os.h"

namespace vorna {
namespace {

os::OutputFile& log() {
  static os::OutputFile file;
  return file;
}

}  // namespace

bool logOpen(std::string_view dosName) { return log().create(std::string(dosName)); }

// Text and line end in one write, so the log always holds every line so far.
void logWriteLine(std::string_view line) { log().write(line, "\r\n"); }

void logClose() { log().close(); }

}  // namespace vorna
