// NEWS.LST: every line holding a point names a board before that point.
#pragma once

#include <optional>
#include <string_view>

#include "boards/board_table.h"

namespace vorna {

// The board a NEWS.LST line names: the bytes before its first point, or
// nothing for a line without a point.
std::optional<std::string_view> newsBoardName(std::string_view line);

class Run;

// Looks up the board of every NEWS.LST line, the whole line as the description.
void newsListCheck(Run& run, const BoardTable& boards);

}  // namespace vorna
