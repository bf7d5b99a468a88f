#include "aliases/alias_check.h"

#include "aliases/alias_line.h"
#include "driver/report.h"
#include "driver/run_control.h"
#include "platform/probes.h"
#include "platform/text_file.h"

namespace vorna {
namespace {

[[noreturn]] void rejectListName(std::string_view line) {
  reportLine(line);
  reportLine("ERROR: The minus, or dash (-) symbol may not appear as part of the list");
  reportLine("       name in mailing lists.");
  endRun(2);
}

}  // namespace

// A line is a mailing-list line when its file part names an existing normal
// file; only such a line's name must be free of "-". The name is looked at
// before the file is probed, which spares a probe for every ordinary alias
// and gives the same verdicts. Esc is not polled here. An ALIASIN.LST that
// cannot be opened or read reads as ended, so the check ends quietly.
void aliasListCheck() {
  if (!fileExists("aliasin.lst")) {
    reportLine("ALIASIN.LST not found. This is not an error.");
    return;
  }
  reportLine("");
  reportLine("Checking ALIASIN.LST");
  TextFile aliases;
  aliases.open("aliasin.lst");
  while (!aliases.atEnd()) {
    std::string_view line = aliases.readLine();
    auto alias = splitAliasLine(line);
    if (!alias || !isBadListName(alias->namePart)) continue;
    if (fileExists(alias->filePart)) rejectListName(line);
  }
  aliases.close();
}

}  // namespace vorna
