// A file of a volume opened through the disk by a DOS path: what a text file
// and a byte file hold while they are open, and how a read of theirs that
// the volume fails under is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/volume/volume.h"

namespace vorna {

class Disk;

class OpenedFile {
 public:
  // The first regular file that `dosPath` names on `disk`; false when there
  // is none, and then `volumeFailed` as for Disk::openFile.
  bool open(const Disk& disk, std::string_view dosPath, bool* volumeFailed = nullptr);
  void close() { file_.reset(); }
  bool isOpen() const { return file_ != nullptr; }
  VolumeFile& file() const { return *file_; }

  // Up to `size` bytes from `offset`, as VolumeFile::readAt; a failure of
  // the volume is told through the disk, naming the DOS path, and then
  // `told`, when given, is set.
  long readAt(std::uint64_t offset, char* buffer, std::size_t size, bool* told = nullptr);

 private:
  std::unique_ptr<VolumeFile> file_;
  const Disk* disk_ = nullptr;
  std::string dosPath_;
};

}  // namespace vorna
