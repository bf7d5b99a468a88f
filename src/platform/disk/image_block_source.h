// A disk image or block device of the host as the FAT reader's block
// source: the system layer's positional reads, opened read-only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/fat/block_source.h"
#include "platform/os/image_file.h"

namespace vorna {

class ImageBlockSource final : public fat::BlockSource {
 public:
  // False when the host path names no regular file or block device that
  // can be opened for reading (lastError() says why).
  bool open(const std::string& hostPath) { return file_.open(hostPath); }
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::uint64_t size() const override { return file_.size(); }
  std::uint64_t storedBytes() const override { return file_.storedBytes(); }
  bool readsInParallel() const override { return file_.readsInParallel(); }
  void adviseWillRead(std::uint64_t offset, std::uint64_t length) override {
    file_.adviseWillRead(offset, length);
  }
  fat::CachedRead readAtIfCached(std::uint64_t offset, std::span<std::uint8_t> out) override;
  // The system's error of the last failed open or read; 0 when a read found
  // the file ended (it shrank under the run).
  int lastError() const { return file_.lastError(); }

 private:
  os::ImageFile file_;
};

}  // namespace vorna
