// The report on the X files found: the hosts their first lines name, whether
// the configured HOST is among them, and how many X files are empty.
#pragma once

#include <string_view>

#include "hosts/x_file_paths.h"

namespace vorna {

class Run;

// Ends the run with exit code 2 when `hostName` names none of the hosts
// found; otherwise returns.
void reportHosts(Run& run, const XFilePaths& xFilePaths, std::string_view hostName);

}  // namespace vorna
