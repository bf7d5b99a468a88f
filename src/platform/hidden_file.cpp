/*
 * Resolves the DOS path to a volume, directory and last name, and asks hiddenHostFile only when
 * that name is one plain name on a HostVolume.
 */
#include "platform/hidden_file.h"

#include "platform/disk.h"
#include "platform/dos/dos_name.h"
#include "platform/volume/host/host_volume.h"

namespace vorna {

std::optional<HiddenFile> hiddenFileNamed(const Disk& disk, std::string_view dosPath) {
  auto where = disk.locate(dosPath);
  if (!where || where->last.empty() || hasWildcards(where->last)) return std::nullopt;
  const auto* host = dynamic_cast<const HostVolume*>(where->volume);
  if (!host) return std::nullopt;
  return hiddenHostFile(host->hostPathOf(where->directory), where->last);
}

}  // namespace vorna
