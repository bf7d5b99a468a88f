#include "platform/drive_table.h"

#include "platform/volume/host/host_drives.h"
#include "platform/volume/host/host_volume.h"

namespace vorna {

DriveTable hostDriveTable(const std::array<std::string, 26>& roots,
                          std::string_view workingDirectory, std::string writeDirectory) {
  DriveTable table;
  std::array<std::string, 26> normal;
  for (std::size_t i = 0; i < 26; ++i) {
    table.mapped[i] = !roots[i].empty();
    if (table.mapped[i]) normal[i] = normalHostRoot(roots[i]);
  }
  table.current = hostCurrentDirectory(normal, workingDirectory);
  for (std::size_t i = 0; i < 26; ++i) {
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
