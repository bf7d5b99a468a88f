/*
 * Keeps a volume's file together with the disk and DOS path it came from, so that a failed read
 * can be reported under that path.
 */
#include "platform/disk/opened_file.h"

#include "platform/disk/disk.h"

namespace vorna {

bool OpenedFile::open(const Disk& disk, std::string_view dosPath, bool* volumeFailed) {
  file_ = disk.openFile(dosPath, volumeFailed);
  if (!file_) return false;
  // Held by address: the disk must outlive the reads.
  disk_ = &disk;
  dosPath_.assign(dosPath);
  return true;
}

long OpenedFile::readAt(std::uint64_t offset, char* buffer, std::size_t size, bool* told) {
  long n = file_->readAt(offset, buffer, size);
  if (n < 0) {
    if (auto failure = file_->takeFailure()) {
      disk_->portNotes().failed("read", dosPath_, *failure);
      if (told) *told = true;
    }
  }
  return n;
}

}  // namespace vorna
