/*
 * Builds the table of 26 drives, index 0 being A, from host root folders and ready-made volumes.
 * The current drive and directory are worked out before the volumes are made, because the host
 * volume of the current drive is given both its directory and the write directory.
 */
#include "platform/drive_table.h"

#include "platform/volume/host/host_drives.h"
#include "platform/volume/host/host_volume.h"

namespace vorna {

DriveTable hostDriveTable(const std::array<std::string, 26>& roots,
                          std::string_view workingDirectory, std::string writeDirectory) {
  return driveTable(roots, {}, workingDirectory, std::move(writeDirectory));
}

DriveTable driveTable(const std::array<std::string, 26>& roots,
                      std::array<std::unique_ptr<Volume>, 26> others,
                      std::string_view workingDirectory, std::string writeDirectory) {
  DriveTable table;
  std::array<std::string, 26> normal;
  std::array<bool, 26> elsewhere{};
  for (std::size_t i = 0; i < 26; ++i) {
    elsewhere[i] = others[i] != nullptr;
    table.mapped[i] = !roots[i].empty() || elsewhere[i];
    if (!roots[i].empty()) normal[i] = normalHostRoot(roots[i]);
  }
  table.current = hostCurrentDirectory(normal, workingDirectory, elsewhere);
  for (std::size_t i = 0; i < 26; ++i) {
    // A ready-made volume wins over a root for the same letter.
    if (others[i]) {
      table.volumes[i] = std::move(others[i]);
      continue;
    }
    // A letter with neither still gets a volume, so no slot is null; `mapped` tells such letters
    // apart.
    auto volume = std::make_unique<HostVolume>(normalHostRoot(normal[i]));
    if (char('A' + i) == table.current.drive) {
      if (writeDirectory.empty()) writeDirectory = volume->hostPathOf(table.current.components);
      volume->setCurrentDirectory(table.current.components, writeDirectory);
    }
    table.volumes[i] = std::move(volume);
  }
  table.writeDirectory = std::move(writeDirectory);
  return table;
}

}  // namespace vorna
