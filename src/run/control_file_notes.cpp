/*
 * Words the port's one-line notes on a control file that has Unix line ends, is hidden from DOS or
 * lies in another directory. Each note is built from what the disk answers and goes out through
 * tellPort, so it stays out of the report; when the disk has nothing to name, nothing is told.
 */
#include "run/control_file_notes.h"

#include <string>

#include "run/run.h"
#include "platform/disk/hidden_file.h"
#include "platform/disk/image_file_place.h"
#include "platform/disk/nearby_file.h"
#include "platform/disk/shell_word.h"
#include "platform/disk/text_file.h"

namespace vorna {
namespace {

// The name as the messages write it: "vorna.ctl" is VORNA.CTL.
std::string shownName(std::string_view name) {
  std::string shown(name);
  // Only the ASCII letters change, whatever the locale; every other byte stays as it is.
  for (char& c : shown)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return shown;
}

// "VORNA.CTL has Unix line ends ...; unix2dos ./VORNA.CTL gives it DOS line
// ends" for a file of the host; inside an image the file is named by its DOS
// path and the image, and mended by copying it out and back.
std::string unixLineEndsLine(Run& run, std::string_view name, const std::string& hostPath) {
  std::string line = "vornachk: ";
  line.append(shownName(name)).append(" has Unix line ends (line feeds, no carriage return),");
  line.append(" so DOS reads it as one line; ");
  if (!hostPath.empty()) return line + "unix2dos " + hostPath + " gives it DOS line ends";
  auto place = imageFilePlace(run.disk(), name);
  // Without a place there is no file to name, and the empty line makes openControlFile tell
  // nothing.
  if (!place) return {};
  line.append("it is ").append(place->dosPath).append(" in the image ").append(place->image);
  std::string commands = dosLineEndCommands(*place);
  if (commands.empty())
    return line + ": copy it out, give it DOS line ends with unix2dos, and copy it back";
  return line + ", and " + commands + " gives it DOS line ends";
}

}  // namespace

bool openControlFile(Run& run, TextFile& file, std::string_view name) {
  // The callback holds `run` by reference and `name` as a view, so it is good only while both
  // live.
  return file.open(run.disk(), name, [&run, name](const std::string& hostPath) {
    std::string line = unixLineEndsLine(run, name, hostPath);
    if (!line.empty()) run.tellPort(line);
  });
}

void noteHiddenControlFile(Run& run, std::string_view name) {
  auto hidden = hiddenFileNamed(run.disk(), name);
  if (!hidden) return;
  std::string line = "vornachk: ";
  // An image is asked about first; the host path serves only when the file is in none.
  if (auto place = imageFilePlace(run.disk(), name)) {
    line.append(shownName(name)).append(" is ").append(place->dosPath).append(" in the image ");
    line.append(place->image);
  } else {
    line.append(shownName(name)).append(" is on the host (").append(hidden->hostPath).append(")");
  }
  line.append(" but DOS does not see it: ").append(hidden->why);
  run.tellPort(line);
}

void noteControlFileNearby(Run& run, std::string_view name) {
  NearbyFile nearby = nearbyFile(run.disk(), name);
  if (nearby.directories.empty()) return;
  std::string line = "vornachk: ";
  line.append(shownName(name)).append(" is not in the current directory, but ");
  for (std::size_t i = 0; i < nearby.directories.size(); ++i) {
    // The last name takes "and" only if no count follows: two names give "A and B hold one", but
    // with `more` at 3 "A, B and 3 more hold one".
    if (i > 0) line.append(i + 1 == nearby.directories.size() && nearby.more == 0 ? " and " : ", ");
    line.append(nearby.directories[i]);
  }
  if (nearby.more > 0)
    line.append(" and ").append(std::to_string(nearby.more)).append(" more hold one");
  else
    line.append(nearby.directories.size() == 1 ? " holds one" : " hold one");
  line.append("; run there: ");
  if (nearby.firstHostFolder)
    line.append("cd ").append(shellWord(*nearby.firstHostFolder)).append(", or ");
  // The single quotes keep the shell from taking a backslash in the path as an escape.
  line.append("VORNACHK_CWD='").append(nearby.directories.front()).append("'");
  run.tellPort(line);
}

}  // namespace vorna
