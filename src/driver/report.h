// The one output path: every line goes to the console and to vornachk.log.
#pragma once

#include <string_view>

namespace vorna {

void openReportLog();
void reportLine(std::string_view line);

}  // namespace vorna
