// The port's own two options, --help and --version, which every Unix tool
// answers and which the DOS program never had.
#pragma once

#include <optional>
#include <string>

namespace vorna {

// What standard output gets for a command line of exactly one argument
// `--help` or `--version`; nothing for every other command line, which is
// the DOS program's.
std::optional<std::string> portOptionAnswer(int argc, const char* const* argv);

}  // namespace vorna
