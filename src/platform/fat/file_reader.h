// A file's bytes: its cluster chain read up to the size that its entry gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/fat/checked_chain.h"
#include "platform/fat/status.h"
#include "platform/fat/storage.h"

namespace vorna::fat {

class FileReader {
 public:
  // The file of `size` bytes whose chain begins at `firstCluster`.
  FileReader(Storage& storage, std::uint32_t firstCluster, std::uint32_t size)
      : storage_(&storage), first_(firstCluster), size_(size) {}
  std::uint32_t size() const { return size_; }
  // Reads up to out.size() bytes at `offset`; `got` is how many (fewer at the
  // file's end, 0 at or past it). damaged: the chain leaves the volume,
  // loops or ends before the size, where the file's bytes meet it, before a
  // cluster comes round again (checked_chain.h), and from then on;
  // readFailed: the image could not be read.
  // Reading on from where the last read ended costs no walk from the start.
  Status read(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got);
  const std::string& problem() const { return problem_; }

 private:
  Status chainStatus(Status status);
  Status moveToCluster(std::uint32_t index);

  Storage* storage_;
  std::uint32_t first_;
  std::uint32_t size_;
  CheckedChain chain_;
  bool onChain_ = false;
  bool stoppedShort_ = false;  // the chain ended before the size: damaged from then on
  std::string problem_;
};

}  // namespace vorna::fat
