#include "platform/drive_table.h"

#include "platform/directory_component.h"
#include "platform/dos/dos_name.h"
#include "platform/volume/host/host_drives.h"
#include "platform/volume/host/host_volume.h"

namespace vorna {
namespace {

// A root that no host path lies in, and that is not a letter's lack of one.
const std::string kNoHostRoot(1, '\0');

HostVolume* hostVolumeOf(DriveTable& table, char drive) {
  return dynamic_cast<HostVolume*>(table.volumes[std::size_t(drive - 'A')].get());
}

bool isAbsoluteDosPath(std::string_view path) {
  return path.size() >= 3 && asciiCapital(path[0]) >= 'A' && asciiCapital(path[0]) <= 'Z' &&
         path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// The stored names that lead to the directory `path` names, or nothing.
std::optional<std::vector<std::string>> storedDirectoryNames(const Volume& volume,
                                                             const DosPath& path) {
  std::vector<std::string> written = path.directories;
  if (!path.last.empty()) written.push_back(path.last);
  std::vector<std::string> stored;
  for (const std::string& name : written) {
    if (hasWildcards(name)) return std::nullopt;
    std::optional<VolumeFailure> failure;
    auto found = directoryNamed(volume, stored, name, failure);
    if (!found) return std::nullopt;
    stored.push_back(std::move(*found));
  }
  return stored;
}

}  // namespace

DriveTable driveTable(std::array<DriveMapping, 26> mappings, std::string_view workingDirectory,
                      std::string writeDirectory) {
  DriveTable table;
  std::array<std::string, 26> normal;
  for (std::size_t i = 0; i < 26; ++i) {
    table.mapped[i] = mappings[i].volume || !mappings[i].hostRoot.empty();
    if (mappings[i].volume) {
      table.images |= std::uint32_t(1) << i;
      normal[i] = kNoHostRoot;
    } else if (table.mapped[i]) {
      normal[i] = normalHostRoot(mappings[i].hostRoot);
    }
  }
  table.current = hostCurrentDirectory(normal, workingDirectory);
  for (std::size_t i = 0; i < 26; ++i) {
    if (mappings[i].volume) {
      table.volumes[i] = std::move(mappings[i].volume);
      continue;
    }
    auto volume = std::make_unique<HostVolume>(normalHostRoot(normal[i]));
    if (char('A' + i) == table.current.drive) {
      if (writeDirectory.empty()) writeDirectory = volume->hostPathOf(table.current.components);
      volume->setCurrentDirectory(table.current.components, writeDirectory);
    }
    table.volumes[i] = std::move(volume);
  }
  table.writeDirectory = std::move(writeDirectory);
  if (table.images & (std::uint32_t(1) << (table.current.drive - 'A'))) {
    // Every letter is mapped, and C: is an image: its files go to the host's
    // current directory, as with VORNACHK_CWD.
    table.writeDirectory = std::string(1, '.');
    table.writeVolume = std::make_unique<HostVolume>(table.writeDirectory);
  }
  return table;
}

DriveTable hostDriveTable(const std::array<std::string, 26>& roots,
                          std::string_view workingDirectory, std::string writeDirectory) {
  std::array<DriveMapping, 26> mappings;
  for (std::size_t i = 0; i < 26; ++i) mappings[i].hostRoot = roots[i];
  return driveTable(std::move(mappings), workingDirectory, std::move(writeDirectory));
}

bool enterCurrentDirectory(DriveTable& table, std::string_view dosPath) {
  if (!isAbsoluteDosPath(dosPath)) return false;
  char drive = asciiCapital(dosPath[0]);
  auto resolved = resolveDosPath(CurrentDirectory{drive, {}}, dosPath);
  if (!resolved) return false;
  // Found from the root, as the volume alone knows it.
  HostVolume* previous = hostVolumeOf(table, table.current.drive);
  if (previous) previous->setCurrentDirectory({}, {});
  auto stored = storedDirectoryNames(table.volume(drive), *resolved);
  if (!stored) {
    if (previous) previous->setCurrentDirectory(table.current.components, table.writeDirectory);
    return false;
  }
  table.current = CurrentDirectory{drive, std::move(*stored)};
  if (HostVolume* host = hostVolumeOf(table, drive)) {
    table.writeDirectory = host->hostPathOf(table.current.components);
    host->setCurrentDirectory(table.current.components, table.writeDirectory);
    table.writeVolume.reset();
  } else {
    table.writeDirectory = std::string(1, '.');
    table.writeVolume = std::make_unique<HostVolume>(table.writeDirectory);
  }
  return true;
}

}  // namespace vorna
