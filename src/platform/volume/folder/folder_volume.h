// A host folder as a DOS volume: entries in byte order of their names, the
// DOS bits from what the host keeps for DOS, files read through the host's
// own calls, and the drive listing walked on several threads.
#pragma once

#include <string>
#include <vector>

#include "platform/volume/volume.h"

namespace vorna {

class FolderVolume final : public Volume {
 public:
  // `root` is the host folder of the volume's root.
  explicit FolderVolume(std::string root);

  // The run's current directory lies on this volume: `components` below the
  // root, reached through the host path `hostPath` without the root (".",
  // the process's own, so that a current directory deeper than PATH_MAX
  // still answers).
  void setCurrentDirectory(std::vector<std::string> components, std::string hostPath) override;

  const std::string& root() const { return root_; }
  // The host path of a directory of the volume.
  std::string hostPathOf(VolumePath directory) const;

  std::unique_ptr<EntrySearch> search(VolumePath directory, std::string_view pattern,
                                      std::uint8_t mask) const override;
  std::optional<VolumeEntry> lookUp(VolumePath directory, std::string_view name) const override;
  // Asked of the host by one stat, without the DOS bits.
  bool isDirectoryNamed(VolumePath directory, std::string_view name) const override;
  std::unique_ptr<VolumeFile> open(VolumePath directory, std::string_view name) const override;
  ListingTotals writeListing(char drive, ListingOutput& out, unsigned threads) const override;
  // Why by what the host keeps for DOS: user.DOSATTRIB, a sidecar, a dot name.
  std::optional<HiddenFile> hiddenFile(VolumePath directory,
                                       std::string_view pattern) const override;
  std::optional<std::string> hostFolderOf(VolumePath directory) const override;
  // The full host path from the root, also for the current directory (which
  // the look-ups reach as ".").
  std::string describe(VolumePath path) const override;

 private:
  std::string root_;
  std::vector<std::string> current_;
  std::string currentHostPath_;  // empty: the current directory is elsewhere
};

}  // namespace vorna
