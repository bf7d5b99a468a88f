#include "run/control_file_notes.h"

#include <string>

#include "run/run.h"
#include "platform/disk/hidden_file.h"
#include "platform/disk/text_file.h"

namespace vorna {
namespace {

// The name as the messages write it: "vorna.ctl" is VORNA.CTL.
std::string shownName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return shown;
}

}  // namespace

bool openControlFile(Run& run, TextFile& file, std::string_view name) {
  return file.open(run.disk(), name, [&run, shown = shownName(name)](const std::string& hostPath) {
    std::string line = "vornachk: ";
    line.append(shown).append(" has Unix line ends (line feeds, no carriage return),");
    line.append(" so DOS reads it as one line; unix2dos ").append(hostPath);
    line.append(" gives it DOS line ends");
    run.tellPort(line);
  });
}

void noteHiddenControlFile(Run& run, std::string_view name) {
  auto hidden = hiddenFileNamed(run.disk(), name);
  if (!hidden) return;
  std::string line = "vornachk: ";
  line.append(shownName(name)).append(" is on the host (").append(hidden->hostPath);
  line.append(") but DOS does not see it: ").append(hidden->why);
  run.tellPort(line);
}

}  // namespace vorna
