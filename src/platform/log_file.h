// The report log: created or emptied at the start, one CR LF line per write.
#pragma once

#include <string_view>

namespace vorna {

// False when the file cannot be created; later writes are then skipped.
bool logOpen(std::string_view dosName);
void logWriteLine(std::string_view line);
void logClose();

}  // namespace vorna
