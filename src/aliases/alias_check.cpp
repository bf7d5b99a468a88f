#include "aliases/alias_check.h"

#include "aliases/alias_line.h"
#include "run/control_file_notes.h"
#include "run/run.h"
#include "platform/disk/text_file.h"

namespace vorna {
namespace {

[[noreturn]] void rejectListName(Run& run, std::string_view line) {
  run.reportLine(line);
  run.reportLine("ERROR: The minus, or dash (-) symbol may not appear as part of the list");
  run.reportLine("       name in mailing lists.");
  run.endRun(2);
}

}  // namespace

// A line is a mailing-list line when its file part names an existing normal
// file; only such a line's name must be free of "-". The name is looked at
// before the file is probed, which spares a probe for every ordinary alias
// and gives the same verdicts. Esc is not polled here. An ALIASIN.LST that
// cannot be opened or read reads as ended, so the check ends quietly.
void aliasListCheck(Run& run) {
  if (!run.disk().fileExists("aliasin.lst")) {
    noteHiddenControlFile(run, "aliasin.lst");
    run.reportLine("ALIASIN.LST not found. This is not an error.");
    return;
  }
  run.reportLine("");
  run.reportLine("Checking ALIASIN.LST");
  TextFile aliases;
  openControlFile(run, aliases, "aliasin.lst");
  while (!aliases.atEnd()) {
    std::string_view line = aliases.readLine();
    auto alias = splitAliasLine(line);
    if (!alias || !isBadListName(alias->namePart)) continue;
    if (run.disk().fileExists(alias->filePart)) rejectListName(run, line);
  }
  aliases.close();
}

}  // namespace vorna
