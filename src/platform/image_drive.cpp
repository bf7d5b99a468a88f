/*
 * Opens a host image and passes it to FatVolume::open with a callback that words a failed read.
 */
#include "platform/image_drive.h"

#include <memory>

#include "platform/image_block_source.h"
#include "platform/os/process.h"

namespace vorna {

OpenedImage openImageDrive(const std::string& hostPath, unsigned partition) {
  auto image = std::make_unique<ImageBlockSource>();
  if (!image->open(hostPath)) return {};
  // Taken before the move, which changes the owner but not the object's address.
  const ImageBlockSource* source = image.get();
  auto whyReadFailed = [source] {
    int error = source->lastError();
    return error != 0 ? os::errorText(error) : std::string("the file ended early (it shrank)");
  };
  return FatVolume::open(hostPath, std::move(image), partition, whyReadFailed);
}

}  // namespace vorna
