// The search for UUCP execute files and the report on their hosts.
#pragma once

#include <string_view>

namespace vorna {

class Run;

void hostSearch(Run& run, std::string_view hostName, std::string_view uucpInDirectory);

}  // namespace vorna
