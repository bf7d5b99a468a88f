#include "boards/board_reference.h"

#include <string>

#include "driver/report.h"
#include "driver/run_control.h"

namespace vorna {
namespace {

void reportBoardNotSetUp(std::string_view name, std::string_view description) {
  std::string line = "ERROR: \"";
  line += name;
  line += "\" is not setup in ZUBRA for (";
  line += description;
  line += ')';
  reportLine(line);
}

[[noreturn]] void rejectAuthorizationFlags(const BoardEntry& board) {
  std::string line = "Message board: ";
  line += board.name();
  reportLine(line);
  reportLine("WARNING: Authorization flag error.  Mail option module ghost events may");
  reportLine("         not access message boards which use A3 or A4 flags.  You should");
  reportLine("         remove the A3 and A4 authorization flags from ZUBRA and move");
  reportLine("         them to A1 or A2 before using VORNA.  Correct this and run");
  reportLine("         VORNACHK again. A3 and A4 must be set to all dashes for this");
  reportLine("         message board in ZUBRA.");
  endRun(2);
}

}  // namespace

bool checkBoardReference(const BoardTable& boards, std::string_view name,
                         std::string_view description) {
  const BoardEntry* board = boards.find(name);
  if (board == nullptr) {
    reportBoardNotSetUp(name, description);
    return false;
  }
  if (!board->flagsClear()) rejectAuthorizationFlags(*board);
  return true;
}

void checkControlFileBoards(const BoardTable& boards, std::string_view boardName,
                            std::string_view topicBoardName) {
  bool allBoardsSetUp = true;
  if (!boardName.empty()) {
    allBoardsSetUp &= checkBoardReference(boards, boardName, "BOARD: option in VORNA.CTL");
  }
  if (!topicBoardName.empty()) {
    allBoardsSetUp &=
        checkBoardReference(boards, topicBoardName, "TOPIC BOARD: option in VORNA.CTL");
  }
  if (!allBoardsSetUp) reportLine("");
}

}  // namespace vorna
