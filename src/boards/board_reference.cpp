/*
 * Looks board names up in the host's table and reports failures. An unknown name only gives false,
 * so the caller can go on to the next one; a board whose flags are not clear ends the run from
 * inside the check.
 */
#include "boards/board_reference.h"

#include <string>

#include "run/run.h"

namespace vorna {
namespace {

void reportBoardNotSetUp(Run& run, std::string_view name, std::string_view description) {
  std::string line = "ERROR: \"";
  line += name;
  line += "\" is not setup in ZUBRA for (";
  line += description;
  line += ')';
  run.reportLine(line);
}

[[noreturn]] void rejectAuthorizationFlags(Run& run, const BoardEntry& board) {
  std::string line = "Message board: ";
  line += board.name();
  run.reportLine(line);
  run.reportLine("WARNING: Authorization flag error.  Mail option module ghost events may");
  run.reportLine("         not access message boards which use A3 or A4 flags.  You should");
  run.reportLine("         remove the A3 and A4 authorization flags from ZUBRA and move");
  run.reportLine("         them to A1 or A2 before using VORNA.  Correct this and run");
  run.reportLine("         VORNACHK again. A3 and A4 must be set to all dashes for this");
  run.reportLine("         message board in ZUBRA.");
  run.endRun(2);
}

}  // namespace

bool checkBoardReference(Run& run, const BoardTable& boards, std::string_view name,
                         std::string_view description) {
  const BoardEntry* board = boards.find(name);
  if (board == nullptr) {
    reportBoardNotSetUp(run, name, description);
    return false;
  }
  // rejectAuthorizationFlags() does not return, so true is reached only with both flag bytes
  // present and zero.
  if (!board->flagsClear()) rejectAuthorizationFlags(run, *board);
  return true;
}

void checkControlFileBoards(Run& run, const BoardTable& boards, std::string_view boardName,
                            std::string_view topicBoardName) {
  // Starts true so that an empty, skipped name counts as set up; with both empty nothing is
  // printed.
  bool allBoardsSetUp = true;
  if (!boardName.empty()) {
    allBoardsSetUp &= checkBoardReference(run, boards, boardName, "BOARD: option in VORNA.CTL");
  }
  if (!topicBoardName.empty()) {
    // &= does not short-circuit, so the topic board is looked up and reported even when BOARD: has
    // already failed.
    allBoardsSetUp &=
        checkBoardReference(run, boards, topicBoardName, "TOPIC BOARD: option in VORNA.CTL");
  }
  if (!allBoardsSetUp) run.reportLine("");
}

}  // namespace vorna
