// The board a NEWS.LST line names, and its look-up in a board table.
//
// Input: one byte for how many boards the table holds (up to 64), that many
// names of up to 16 bytes, each led by its length byte and followed by one
// flags byte (0: both A3/A4 bytes clear), then the NEWS.LST line.
//
// Checked: the name is the line's text before its first point, exactly as
// written (a view of the line); a line without a point names nothing; the
// look-up gives the first entry with exactly those bytes, case and blanks
// counting, and never one whose name is longer than 16 bytes.
#include <algorithm>
#include <optional>
#include <string_view>

#include "boards/board_table.h"
#include "boards/news_list_check.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  vorna::fuzz::InputSplitter input(bytes, size);
  vorna::BoardTable table;
  table.count = std::min<std::size_t>(input.byte(), vorna::kMaxBoards);
  for (std::size_t i = 0; i < table.count; ++i) {
    vorna::BoardEntry& entry = table.entries[i];
    std::string_view name = input.bytes(input.byte() % (vorna::kBoardNameSize + 1));
    std::copy(name.begin(), name.end(), entry.nameBytes.begin());
    entry.nameLength = std::uint8_t(name.size());
    std::uint8_t flags = input.byte();
    entry.flagBytes = {char(flags & 0x0F), char(flags >> 4)};
    entry.flagLength = 2;
  }
  std::string_view line = input.rest();

  std::optional<std::string_view> board = vorna::newsBoardName(line);
  std::size_t point = line.find('.');
  FUZZ_CHECK(board.has_value() == (point != std::string_view::npos));
  if (!board) return 0;
  FUZZ_CHECK(board->data() == line.data() && board->size() == point);

  const vorna::BoardEntry* found = table.find(*board);
  const vorna::BoardEntry* first = nullptr;
  for (std::size_t i = 0; i < table.count && !first; ++i)
    if (table.entries[i].name() == *board) first = &table.entries[i];
  FUZZ_CHECK(found == first);
  if (board->size() > vorna::kBoardNameSize) FUZZ_CHECK(found == nullptr);
  if (found) FUZZ_CHECK(found->flagsClear() == (found->a3a4Flags() == std::string_view("\0\0", 2)));
  return 0;
}
