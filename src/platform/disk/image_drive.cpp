#include "platform/disk/image_drive.h"

#include <vector>

#include "platform/fat/image_forms.h"
#include "platform/disk/image_block_source.h"
#include "platform/fat/file_system.h"
#include "platform/volume/fat/fat_volume.h"

namespace vorna {

std::optional<ImageDrive> openImageDrive(const std::string& hostPath, unsigned partition) {
  auto image = std::make_unique<ImageBlockSource>();
  if (!image->open(hostPath)) return std::nullopt;
  ImageDrive drive;
  fat::LocatedVolume located = fat::locateVolume(*image, partition);
  if (!located.source) {
    drive.problem = located.problem;
    return drive;
  }
  fat::MountResult mounted = fat::FileSystem::mount(*located.source);
  if (!mounted.fileSystem) {
    drive.problem = mounted.problem;
    return drive;
  }
  std::vector<std::unique_ptr<fat::BlockSource>> sources;
  sources.push_back(std::move(image));
  sources.push_back(std::move(located.source));
  drive.volume =
      std::make_unique<FatVolume>(hostPath, std::move(sources), std::move(mounted.fileSystem));
  return drive;
}

}  // namespace vorna
