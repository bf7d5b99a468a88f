#include "boards/news_list_check.h"

#include "boards/board_reference.h"
#include "run/control_file_notes.h"
#include "run/run.h"
#include "platform/disk/text_file.h"

namespace vorna {

std::optional<std::string_view> newsBoardName(std::string_view line) {
  std::size_t point = line.find('.');
  if (point == std::string_view::npos) return std::nullopt;
  return line.substr(0, point);
}

// Esc is not polled here. A NEWS.LST that cannot be opened or read reads as
// ended, so the check ends quietly and the run goes on.
void newsListCheck(Run& run, const BoardTable& boards) {
  run.reportLine("Checking NEWS.LST");
  TextFile news;
  openControlFile(run, news, "news.lst");
  while (!news.atEnd()) {
    std::string_view line = news.readLine();
    if (auto name = newsBoardName(line)) checkBoardReference(run, boards, *name, line);
  }
  news.close();
}

}  // namespace vorna
