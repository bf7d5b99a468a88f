// A disk image or a block device (a card reader's card), opened read-only
// and read at any offset, for the FAT reader. Nothing is ever written to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorna::os {

class ImageFile {
 public:
  ImageFile();
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  ~ImageFile();

  // Opens a regular file or a block device read-only; false for anything
  // else (a directory, a FIFO, a character device) and when it cannot be
  // opened or its size cannot be had.
  bool open(const std::string& hostPath);
  void close();
  // Reads exactly `size` bytes at `offset`; false on an error or when the
  // file ends first (it shrank), with the system's error in lastError()
  // (0 for an early end).
  bool readAt(std::uint64_t offset, void* buffer, std::size_t size);
  // The size when it was opened, and how much of it the file system stores
  // (less for a sparse file, whose holes read as zeros).
  std::uint64_t size() const;
  std::uint64_t storedBytes() const;
  int lastError() const;
  // Whether readAt may be called from several threads at once.
  bool readsInParallel() const;
  // Tells the system that these bytes will be read soon; a hint only.
  void adviseWillRead(std::uint64_t offset, std::uint64_t length);
  // Reads exactly `size` bytes at `offset` when the system has them all at
  // hand, without waiting for the disk; lastError() is left as it was.
  enum class Cached { read, notCached, unknown };
  Cached readAtIfCached(std::uint64_t offset, void* buffer, std::size_t size);

  struct State;  // each system's own, defined in its source file

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vorna::os
