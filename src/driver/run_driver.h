// The program's entry: the port's own set-up, the presence checks, then
// every phase.
#pragma once

#include <string_view>

namespace vorna {

class Run;

// Every phase of one run, from the banner to "Done"; ends the run.
[[noreturn]] void runChecks(Run& run, std::string_view commandTail);

// Sets up the process, the drives, the console and the keyboard, then runs
// the checks.
[[noreturn]] void runChecker(std::string_view commandTail);

}  // namespace vorna
