// The program's entry: the port's own set-up, the presence checks, then
// every phase.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

class Run;

// Every phase of one run, from the banner to "Done"; ends the run.
[[noreturn]] void runChecks(Run& run, std::string_view commandTail);

// Sets up the process, the drives, the console and the keyboard, then runs
// the checks. `optionGuess`, the line about an argument that looks like an
// option of a Unix tool, is written with the port's other lines about its
// set-up: after the screen is cleared.
[[noreturn]] void runChecker(std::string_view commandTail,
                             const std::optional<std::string>& optionGuess = std::nullopt);

}  // namespace vorna
