#include "boards/board_cross_check.h"

#include <string>

#include "boards/board_reference.h"
#include "boards/board_config_reader.h"
#include "boards/news_list_check.h"
#include "run/control_file_notes.h"
#include "run/run.h"
#include "platform/disk/byte_file.h"

namespace vorna {
namespace {

// Esc while the records are read ends the run with exit code 0. A file that
// cannot be opened gives no records: an empty table and version 0.
BoardConfiguration readBoardConfigurationFile(Run& run) {
  ByteFile file;
  if (!file.open(run.disk(), "config.ctl")) return {};
  BoardConfiguration config = readBoardConfiguration(file, [&run] { run.pollAbort(0); });
  file.close();
  return config;
}

void reportFormatLine(Run& run, BoardFormatVersion version) {
  std::string line = "Reading message board names from CONFIG.CTL file which is DAXL ";
  line += versionText(version);
  line += " format.";
  run.reportLine(line);
}

}  // namespace

// Without NEWS.LST there is nothing to cross-check, and CONFIG.CTL is not
// needed; with it, CONFIG.CTL must be there (fatal despite the word WARNING).
void messageBoardCrossCheck(Run& run, std::string_view boardName,
                            std::string_view topicBoardName) {
  run.reportLine("");
  if (!run.disk().fileExists("news.lst")) {
    noteHiddenControlFile(run, "news.lst");
    run.reportLine("NEWS.LST not found. This is not an error.");
    return;
  }
  if (!run.disk().fileExists("config.ctl")) {
    run.reportLine("WARNING: CONFIG.CTL is not found. NEWS.LST can not be checked without it.");
    run.endRun(2);
  }
  const BoardConfiguration config = readBoardConfigurationFile(run);
  reportFormatLine(run, config.version);
  run.reportLine("");
  checkControlFileBoards(run, config.boards, boardName, topicBoardName);
  newsListCheck(run, config.boards);
}

}  // namespace vorna
