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

// The line for standard error when a command line of one argument looks
// like an option of a Unix tool (a "-" and more, or the word help, usage or
// version in any letter case) yet is none of the port's: the DOS program
// runs, as it ignores the argument, and the user learns the way to what was
// wanted. Nothing for an argument holding "?", which shows the DOS help.
std::optional<std::string> portOptionGuessNote(int argc, const char* const* argv);

}  // namespace vorna
