// Ctrl-Break: Ctrl-C on a POSIX terminal, delivered as SIGINT.
#pragma once

namespace vorna {

bool breakPressed();

}  // namespace vorna
