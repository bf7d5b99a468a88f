/*
 * Puts into words why a start directory was refused. Faults of spelling come first, a missing
 * drive letter and then a missing backslash; only after those is the volume asked, by a walk from
 * the root that stops at the first component it cannot enter. The same walk answers the plain
 * yes-or-no question, where empty text means that the whole path was found.
 */
#include "platform/disk/current_directory_refusal.h"

#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/dos/visible_bytes.h"

namespace vorna {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool startsWithDriveLetter(std::string_view path) {
  return path.size() >= 2 && asciiCapital(path[0]) >= 'A' && asciiCapital(path[0]) <= 'Z' &&
         path[1] == ':';
}

// "VORNACHK_CWD='C:\DAXL'" for a drive and the path below its root.
std::string quotedValue(char drive, std::string_view below) {
  std::string value = "VORNACHK_CWD='";
  value.append(1, drive).append(":\\");
  for (char c : below) value += isSeparator(c) ? '\\' : c;
  return value + "'";
}

std::string dosDirectoryText(char drive, const std::vector<std::string>& written) {
  std::string text(1, drive);
  text += ":\\";
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i > 0) text += '\\';
    text += written[i];
  }
  return text;
}

// The first directory on the way that is not there, and where it was looked
// for; empty when every one is there.
std::string missingOnTheWay(const Volume& volume, const DosPath& path) {
  std::vector<std::string> written = path.directories;
  if (!path.last.empty()) written.push_back(path.last);
  // The two lists grow in step: `stored` holds the names the volume gave and leads to the next
  // look-up, `walked` holds them as written, for the message.
  std::vector<std::string> stored, walked;
  for (const std::string& name : written) {
    std::string where = dosDirectoryText(path.drive, walked) + " (" + volume.describe(stored) + ")";
    if (hasWildcards(name)) return where + ": wildcards name no directory (" + name + ")";
    auto found = volume.directoryNamed(stored, name);
    // The failure is asked for before an empty result is believed, else a directory that could not
    // be read would be reported as holding no such name.
    if (auto failure = volume.takeFailure()) return where + " cannot be read: " + failure->why;
    if (!found) return where + " holds no directory " + name;
    stored.push_back(std::move(*found));
    walked.push_back(name);
  }
  return {};
}

}  // namespace

bool namesDirectoryOn(const Volume& volume, std::string_view dosPath) {
  if (!startsWithDriveLetter(dosPath)) return false;
  auto resolved = resolveDosPath(CurrentDirectory{asciiCapital(dosPath[0]), {}}, dosPath);
  return resolved && missingOnTheWay(volume, *resolved).empty();
}

std::string whyNoCurrentDirectory(const DriveTable& table, std::string_view dosPath) {
  if (!startsWithDriveLetter(dosPath)) {
    std::string_view below = dosPath;
    while (!below.empty() && isSeparator(below.front())) below.remove_prefix(1);
    return "it has no drive letter; give one, as in " +
           quotedValue(table.current.drive, visibleBytes(below));
  }
  char drive = asciiCapital(dosPath[0]);
  // C:DAXL lands here and is answered with VORNACHK_CWD='C:\DAXL'; a bare C: is answered with
  // VORNACHK_CWD='C:\'.
  if (dosPath.size() == 2 || !isSeparator(dosPath[2])) {
    std::string below = visibleBytes(dosPath.substr(2));
    return "no backslash follows the colon, as a shell leaves of an unquoted " +
           std::string(1, drive) + ":\\" + below + "; quote it: " + quotedValue(drive, below);
  }
  auto resolved = resolveDosPath(CurrentDirectory{drive, {}}, dosPath);
  const DriveLetter& letter = table.letter(drive);
  std::string missing = resolved ? missingOnTheWay(*letter.volume, *resolved) : std::string();
  // Without a mapping the walk ran from /, so that is said ahead of what it found missing.
  if (!letter.mapped) {
    std::string name = "VORNACHK_DRIVE_" + std::string(1, drive);
    std::string why = letter.variable == DriveVariable::empty ? " is empty" : " is not set";
    missing = "drive " + std::string(1, drive) + ": is not mapped (" + name + why +
              "), so its root is /; " + missing;
  }
  return visibleBytes(missing);
}

}  // namespace vorna
