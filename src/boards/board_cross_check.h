// The message-board cross-check: CONFIG.CTL, BOARD:, TOPIC BOARD:, NEWS.LST.
#pragma once

#include <string_view>

namespace vorna {

class Run;

// `boardName` and `topicBoardName` are the BOARD: and TOPIC BOARD: values of
// VORNA.CTL.
void messageBoardCrossCheck(Run& run, std::string_view boardName,
                            std::string_view topicBoardName);

}  // namespace vorna
