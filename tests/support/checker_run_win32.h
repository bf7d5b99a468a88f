// Windows only: a run of vornachk.exe with its console bytes as they came.
#pragma once

#include <string>
#include <string_view>

#include "support/checker_run.h"

namespace vorna::test {

// The run as runChecker makes it, but with the console's CR LF line ends
// kept; runChecker gives them as LF, the bytes a POSIX run shows.
CheckerRun runCheckerKeepingCrLf(const TempTree& tree, const RunOptions& options = {});

}  // namespace vorna::test
