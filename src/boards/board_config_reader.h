// Reading CONFIG.CTL, the board system's file of typed records, into a board table.
//
// Each record is a type byte, a length in two bytes (n = lo + 255 * hi) and
// n data bytes. Version records (0xFF) give the format version, board records
// (0x0A) the boards; the other types are passed over as the board system writes them.
#pragma once

#include <functional>

#include "boards/board_table.h"
#include "boards/board_format_version.h"
#include "platform/disk/byte_file.h"

namespace vorna {

struct BoardConfiguration {
  BoardTable boards;
  BoardFormatVersion version;
};

// Called once after each record has been handled; not after the header read
// that finds the end of the records.
using AfterRecord = std::function<void()>;

// Reads the records from the source's position on. Any bytes give a result:
// memory stays fixed, and every record costs at least two bytes of the
// source, so the reading ends within half as many records as it has bytes.
// A source of 4 bytes or fewer is not read at all; board records beyond
// kMaxBoards are read past and not stored; a header cut short by the end of
// the source ends the reading and counts for nothing.
BoardConfiguration readBoardConfiguration(ByteSource& source, const AfterRecord& afterRecord);

}  // namespace vorna
