#include "platform/command.h"

#include <optional>
#include <string>

#include "platform/disk.h"
#include "platform/dos/dos_name.h"
#include "platform/os/file.h"
#include "platform/writable_file.h"

namespace vorna {
namespace {

// "dir [D:]\*.x /s>FILE": the drive (0 for the current one) and the file.
struct ListingCommand {
  char drive = 0;
  std::string_view file;
};

std::optional<ListingCommand> parseListingCommand(std::string_view line) {
  constexpr std::string_view kVerb = "dir ";
  constexpr std::string_view kPattern = "\\*.x /s>";
  if (line.substr(0, kVerb.size()) != kVerb) return std::nullopt;
  line.remove_prefix(kVerb.size());
  ListingCommand command;
  if (line.size() >= 2 && line[1] == ':') {
    command.drive = line[0];
    line.remove_prefix(2);
  }
  if (line.substr(0, kPattern.size()) != kPattern) return std::nullopt;
  command.file = line.substr(kPattern.size());
  return command;
}

// The file a redirection writes: an existing normal file of that name in any
// letter case, else a new one with the name as written. A name that only a
// hidden or system file holds gives none: written to, that file would stay
// behind, as the search for the listing does not see it.
std::optional<std::string> redirectionTarget(Disk& disk, std::string_view name) {
  auto existing = disk.hostPathOfFileInCurrentDirectory(name);
  if (!existing) return disk.hostPathInCurrentDirectory(name);
  if (!disk.fileExists(name)) return std::nullopt;
  return existing;
}

}  // namespace

ListingResult runCommand(Disk& disk, std::string_view commandLine) {
  auto command = parseListingCommand(commandLine);
  if (!command) return {};
  char drive = command->drive ? asciiCapital(command->drive) : disk.drives().current.drive;
  auto target = redirectionTarget(disk, command->file);
  if (!target) return {};
  if (drive < 'A' || drive > 'Z') {
    // An invalid drive: the redirection still leaves an empty file.
    os::OutputFile empty;
    ListingResult result;
    result.created = result.complete = createForWriting(empty, *target);
    return result;
  }
  return listDrive(disk.drives().volume(drive), drive, *target);
}

void deleteFile(const Disk& disk, std::string_view dosName) {
  if (auto hostPath = disk.hostPathOfFileInCurrentDirectory(dosName)) removeWritableFile(*hostPath);
}

}  // namespace vorna
