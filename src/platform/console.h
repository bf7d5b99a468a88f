// The console: cleared at the start, one line per report line, restored at
// every way out.
#pragma once

#include <string_view>

namespace vorna {

void consoleStart();
void consoleWriteLine(std::string_view line);
// Flushes what is buffered and puts the terminal back as it was.
void consoleFinish();

}  // namespace vorna
