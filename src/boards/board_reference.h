// Looking one message-board name up in the board system's board table.
#pragma once

#include <string_view>

#include "boards/board_table.h"

namespace vorna {

class Run;

// Finds the first board whose name has exactly the bytes of `name`. Not found:
// reports it with `description` (where the name came from) and gives false;
// the run goes on. Found with clear A3/A4 flags: gives true. Found with A3 or
// A4 flags set: reports the board and ends the run with exit code 2.
bool checkBoardReference(Run& run, const BoardTable& boards, std::string_view name,
                         std::string_view description);

// The BOARD: and TOPIC BOARD: values of VORNA.CTL, each when it is not empty,
// followed by an empty line when either was not found.
void checkControlFileBoards(Run& run, const BoardTable& boards, std::string_view boardName,
                            std::string_view topicBoardName);

}  // namespace vorna
