/*
 * Builds the table of 26 volumes from host roots and ready-made volumes, and later moves the run's
 * current directory within it. driveTable settles the current directory before it makes the folder
 * volumes, so that the current drive's volume can be told how that directory is reached.
 * enterCurrentDirectory may then replace that choice, keeping the table's current directory, its
 * write directory and the volumes' own setting in step. Both turn to the process's own directory
 * when the current drive offers no host folder.
 */
#include "platform/disk/drive_table.h"

#include <optional>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/volume/folder/folder_drives.h"
#include "platform/volume/folder/folder_volume.h"

namespace vorna {
namespace {

// `drive` must be a capital A to Z, as nothing is checked here: 'C' gives index 2.
Volume& volumeOf(DriveTable& table, char drive) {
  return *table.letters[std::size_t(drive - 'A')].volume;
}

// The run's two files go to the process's own current directory.
void writeInTheProcesssDirectory(DriveTable& table) {
  table.writeDirectory = std::string(1, '.');
  table.writeVolume = std::make_unique<FolderVolume>(table.writeDirectory);
}

// "c:/daxl" passes; "C:" and "C:DAXL" do not, since the third character must be a separator.
bool isAbsoluteDosPath(std::string_view path) {
  return path.size() >= 3 && asciiCapital(path[0]) >= 'A' && asciiCapital(path[0]) <= 'Z' &&
         path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// The stored names that lead to the directory `path` names, or nothing.
std::optional<std::vector<std::string>> storedDirectoryNames(const Volume& volume,
                                                             const DosPath& path) {
  std::vector<std::string> written = path.directories;
  // The last component counts as a directory too. For a drive's root both parts are empty, and the
  // result is an empty list, which is success and not nothing.
  if (!path.last.empty()) written.push_back(path.last);
  std::vector<std::string> stored;
  for (const std::string& name : written) {
    if (hasWildcards(name)) return std::nullopt;
    // Each step searches below the stored names found so far, not below the names as written.
    auto found = volume.directoryNamed(stored, name);
    volume.takeFailure();  // a directory that cannot be read is not found
    if (!found) return std::nullopt;
    stored.push_back(std::move(*found));
  }
  return stored;
}

}  // namespace

DriveTable driveTable(const std::array<std::string, 26>& roots,
                      std::array<std::unique_ptr<Volume>, 26> others,
                      std::string_view workingDirectory, std::string writeDirectory,
                      const std::array<DriveVariable, 26>& variables) {
  DriveTable table;
  std::array<std::string, 26> normal;
  std::array<bool, 26> elsewhere{};
  for (std::size_t i = 0; i < 26; ++i) {
    // Noted before the second loop moves the volumes out of `others`, which leaves null pointers
    // there.
    elsewhere[i] = others[i] != nullptr;
    DriveLetter& letter = table.letters[i];
    letter.variable = variables[i];
    letter.image = elsewhere[i];
    letter.mapped = !roots[i].empty() || elsewhere[i];
    // An unmapped letter stays empty here, which is how folderCurrentDirectory receives it.
    if (!roots[i].empty()) normal[i] = normalHostRoot(roots[i]);
  }
  table.current = folderCurrentDirectory(normal, workingDirectory, elsewhere);
  for (std::size_t i = 0; i < 26; ++i) {
    if (others[i]) {
      table.letters[i].volume = std::move(others[i]);
      continue;
    }
    auto volume = std::make_unique<FolderVolume>(normalHostRoot(normal[i]));
    if (char('A' + i) == table.current.drive) {
      // A directory that the caller gave, such as ".", is kept.
      if (writeDirectory.empty()) writeDirectory = volume->hostPathOf(table.current.components);
      volume->setCurrentDirectory(table.current.components, writeDirectory);
    }
    table.letters[i].volume = std::move(volume);
  }
  table.writeDirectory = std::move(writeDirectory);
  // Every letter mapped and C: an image: as with VORNACHK_CWD on an image.
  if (elsewhere[std::size_t(table.current.drive - 'A')]) writeInTheProcesssDirectory(table);
  return table;
}

bool enterCurrentDirectory(DriveTable& table, std::string_view dosPath) {
  if (!isAbsoluteDosPath(dosPath)) return false;
  char drive = asciiCapital(dosPath[0]);
  auto resolved = resolveDosPath(CurrentDirectory{drive, {}}, dosPath);
  if (!resolved) return false;
  // Found from the root, as the volume alone knows it.
  Volume& previous = volumeOf(table, table.current.drive);
  previous.setCurrentDirectory({}, {});
  auto stored = storedDirectoryNames(table.volume(drive), *resolved);
  if (!stored) {
    // The lookup failed, so the setting cleared above is put back.
    previous.setCurrentDirectory(table.current.components, table.writeDirectory);
    return false;
  }
  // Changed only once the whole path is found, so a refusal leaves the table as it was.
  table.current = CurrentDirectory{drive, std::move(*stored)};
  Volume& entered = volumeOf(table, drive);
  if (auto folder = entered.hostFolderOf(table.current.components)) {
    table.writeDirectory = std::move(*folder);
    entered.setCurrentDirectory(table.current.components, table.writeDirectory);
    // The run's files now lie in the current directory itself, so a separate volume from an
    // earlier image drive must go.
    table.writeVolume.reset();
  } else {
    writeInTheProcesssDirectory(table);
  }
  return true;
}

}  // namespace vorna
