#include "boards/board_cross_check.h"

#include <string>

#include "boards/board_reference.h"
#include "boards/host_config_reader.h"
#include "boards/news_list_check.h"
#include "driver/report.h"
#include "driver/run_control.h"
#include "platform/byte_file.h"
#include "platform/probes.h"

namespace vorna {
namespace {

// Esc while the records are read ends the run with exit code 0. A file that
// cannot be opened gives no records: an empty table and version 0.
HostConfiguration readHostConfigurationFile() {
  ByteFile file;
  if (!file.open("config.ctl")) return {};
  HostConfiguration config = readHostConfiguration(file, [] { pollAbort(0); });
  file.close();
  return config;
}

void reportFormatLine(HostFormatVersion version) {
  std::string line = "Reading message board names from CONFIG.CTL file which is DAXL ";
  line += versionText(version);
  line += " format.";
  reportLine(line);
}

}  // namespace

// Without NEWS.LST there is nothing to cross-check, and CONFIG.CTL is not
// needed; with it, CONFIG.CTL must be there (fatal despite the word WARNING).
void messageBoardCrossCheck(const ControlScanResults& results) {
  reportLine("");
  if (!fileExists("news.lst")) {
    reportLine("NEWS.LST not found. This is not an error.");
    return;
  }
  if (!fileExists("config.ctl")) {
    reportLine("WARNING: CONFIG.CTL is not found. NEWS.LST can not be checked without it.");
    endRun(2);
  }
  const HostConfiguration config = readHostConfigurationFile();
  reportFormatLine(config.version);
  reportLine("");
  checkControlFileBoards(config.boards, results.boardName, results.topicBoardName);
  newsListCheck(config.boards);
}

}  // namespace vorna
