// The one thing the FAT reader asks of what holds the volume: "read N bytes
// at offset". An image file, a block device, a partition inside either, or
// the translation of a virtual disk's block table all answer it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace vorna::fat {

// How a read that waits for no disk came out.
enum class CachedRead {
  read,       // the bytes were in the system's cache, and are read
  notCached,  // some were not: nothing is read
  unknown,    // the source cannot tell (or the read failed): read it the plain way
};

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Reads out.size() bytes at offset; false on a failed or short read (an
  // I/O error, a file that shrank, bytes outside the source).
  virtual bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  virtual std::uint64_t size() const = 0;
  // How many of those bytes are stored somewhere (a virtual disk's
  // unallocated blocks are not): what bounds the work of a walk.
  virtual std::uint64_t storedBytes() const { return size(); }
  // Whether readAt may be called from several threads at once.
  virtual bool readsInParallel() const { return false; }
  // A hint that these bytes will be read soon, so that the system may start
  // reading them from the disk; nothing is read, nothing can fail.
  virtual void adviseWillRead(std::uint64_t offset, std::uint64_t length) {
    (void)offset, (void)length;
  }
  // Reads the bytes only when the system has them at hand; a failure is
  // never told here (the plain read that follows tells it).
  virtual CachedRead readAtIfCached(std::uint64_t offset, std::span<std::uint8_t> out) {
    (void)offset, (void)out;
    return CachedRead::unknown;
  }
};

// Bytes [start, start + length) of another source, read as a source of their
// own: a partition of a disk, the disk inside an image's header and footer.
// It may own the source below it (a block-table translation it stands on);
// otherwise `base` must outlive it.
class WindowSource final : public BlockSource {
 public:
  WindowSource(BlockSource& base, std::uint64_t start, std::uint64_t length,
               std::unique_ptr<BlockSource> owned = nullptr);
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::uint64_t size() const override { return length_; }
  std::uint64_t storedBytes() const override;
  bool readsInParallel() const override { return base_.readsInParallel(); }
  void adviseWillRead(std::uint64_t offset, std::uint64_t length) override;
  CachedRead readAtIfCached(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::unique_ptr<BlockSource> owned_;
  BlockSource& base_;
  std::uint64_t start_;
  std::uint64_t length_;
};

}  // namespace vorna::fat
