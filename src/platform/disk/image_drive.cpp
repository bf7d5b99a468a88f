#include "platform/disk/image_drive.h"

#include <cstdio>
#include <vector>

#include "platform/fat/image_forms.h"
#include "platform/disk/image_block_source.h"
#include "platform/fat/file_system.h"
#include "platform/disk/shell_word.h"
#include "platform/os/process.h"
#include "platform/volume/fat/fat_volume.h"

namespace vorna {
namespace {

// The conversion command of a refused format, with the image's own path in
// place of the word IMAGE, so that it can be pasted as it stands.
std::string withImagePath(std::string problem, const std::string& hostPath) {
  constexpr std::string_view kCommand = fat::kConversionCommand;
  constexpr std::string_view kWord = "IMAGE";
  if (!problem.ends_with(kCommand)) return problem;
  std::size_t at = problem.size() - kCommand.size() + kCommand.find(kWord);
  problem.replace(at, kWord.size(), shellWord(hostPath));
  return problem;
}

// A partition of another type is made the drive by marking it FAT: type 6
// (FAT16 over 32 MB) is what DOS's own FDISK gives a disk of any size now.
std::string howToMarkFat(const fat::LocatedVolume& located, const std::string& hostPath) {
  if (located.foreignPartition == 0) return {};
  std::string number = std::to_string(located.foreignPartition);
  std::string text = "; ";
  if (!located.problem.starts_with("partition " + number + " is of type")) {
    char type[8];
    std::snprintf(type, sizeof type, "0x%02X", unsigned(located.foreignType));
    text.append("partition ").append(number).append(" is of type ").append(type).append(", ");
  }
  text.append("mark it FAT with sfdisk --part-type ").append(shellWord(hostPath));
  text.append(" ").append(number).append(" 6");
  return text;
}

// "partition 2, FAT16": which part of the image the drive is, for the trace.
std::string layoutOf(const fat::LocatedVolume& located, fat::FatType type) {
  std::string text = located.partition == 0 ? std::string("no partition table")
                                            : "partition " + std::to_string(located.partition);
  switch (type) {
    case fat::FatType::fat12: return text + ", FAT12";
    case fat::FatType::fat16: return text + ", FAT16";
    case fat::FatType::fat32: return text + ", FAT32";
  }
  return text;
}

}  // namespace

std::optional<ImageDrive> openImageDrive(const std::string& hostPath, unsigned partition) {
  auto image = std::make_unique<ImageBlockSource>();
  ImageDrive drive;
  if (!image->open(hostPath)) {
    // A path that names nothing is no image at all; one that the system
    // refused to open is told with the system's reason.
    int error = image->lastError();
    if (error == 0 || os::namesNoEntry(error)) return std::nullopt;
    drive.problem = "cannot be opened: " + os::errorText(error);
    return drive;
  }
  fat::LocatedVolume located = fat::locateVolume(*image, partition);
  if (!located.source) {
    drive.problem = located.refusedFormat.empty()
                        ? located.problem + howToMarkFat(located, hostPath)
                        : withImagePath(located.problem, hostPath);
    return drive;
  }
  fat::MountResult mounted = fat::FileSystem::mount(*located.source);
  if (!mounted.fileSystem) {
    drive.problem = mounted.problem;
    return drive;
  }
  drive.layout = layoutOf(located, mounted.fileSystem->geometry().type);
  drive.rawOffset = located.rawOffset;
  std::vector<std::unique_ptr<fat::BlockSource>> sources;
  sources.push_back(std::move(image));
  sources.push_back(std::move(located.source));
  drive.volume =
      std::make_unique<FatVolume>(hostPath, std::move(sources), std::move(mounted.fileSystem));
  return drive;
}

}  // namespace vorna
