// The program's entry: start-up, the presence checks, then every phase.
#pragma once

#include <string_view>

namespace vorna {

[[noreturn]] void runChecker(std::string_view commandTail);

}  // namespace vorna
