/*
 * Presents the scattered blocks of a dynamic VHD as one continuous disk. openDynamicVhd finds the
 * header through the footer, checks its numbers, and has tableProblem walk the whole allocation
 * table before it builds a DynamicVhdSource. The reader leans on those checks: readAt divides by
 * the block size and indexes the table without testing either again. The number of allocated
 * blocks counted on the walk goes into the source's storedBytes().
 */
#include "platform/fat/vhd.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/fat/bytes.h"
#include "platform/fat/on_disk.h"

namespace vorna::fat {
namespace {

using namespace on_disk;

constexpr std::uint64_t kSector = 512;
constexpr std::uint32_t kUnallocated = 0xFFFFFFFF;

// Reads through the block allocation table; remembers the last entry, as
// reads come in runs within one block.
class DynamicVhdSource final : public BlockSource {
 public:
  // The bitmap in front of each block has one bit per sector, rounded up to whole bytes and then
  // to whole sectors: a 2 MiB block has 4096 sectors, so 512 bytes, one sector. The stored bytes
  // are capped at the disk size, as the last block may reach past the disk's end.
  DynamicVhdSource(BlockSource& image, std::uint64_t diskBytes, std::uint64_t tableOffset,
                   std::uint32_t blockBytes, std::uint64_t allocatedBlocks)
      : image_(image),
        storedBytes_(std::min(diskBytes, allocatedBlocks * blockBytes)),
        diskBytes_(diskBytes),
        tableOffset_(tableOffset),
        blockBytes_(blockBytes),
        bitmapBytes_(((blockBytes / kSector + 7) / 8 + kSector - 1) / kSector * kSector) {}

  std::uint64_t size() const override { return diskBytes_; }
  std::uint64_t storedBytes() const override { return storedBytes_; }

  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Compared by subtraction, since offset plus size could wrap round.
    if (offset > diskBytes_ || out.size() > diskBytes_ - offset) return false;
    while (!out.empty()) {
      // A read that crosses blocks is split, as neighbours on the disk may lie anywhere in the
      // file. With 2 MiB blocks, 1024 bytes at 2096640 become 512 at the end of block 0 and 512 at
      // the start of block 1.
      std::uint64_t block = offset / blockBytes_;
      std::uint64_t within = offset % blockBytes_;
      std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), blockBytes_ - within));
      std::uint32_t entry;
      if (!tableEntry(block, entry)) return false;
      if (entry == kUnallocated) {
        std::fill_n(out.begin(), run, std::uint8_t(0));
      } else if (!image_.readAt(std::uint64_t(entry) * kSector + bitmapBytes_ + within,
                                out.first(run))) {
        return false;
      }
      out = out.subspan(run);
      offset += run;
    }
    return true;
  }

 private:
  bool tableEntry(std::uint64_t block, std::uint32_t& entry) {
    if (block != lastBlock_) {
      std::array<std::uint8_t, 4> raw;
      if (!image_.readAt(tableOffset_ + 4 * block, raw)) return false;
      // Set only after the read succeeded, so a failed read leaves the remembered pair matching.
      lastBlock_ = block;
      lastEntry_ = bytes::be32(raw, 0);
    }
    entry = lastEntry_;
    return true;
  }

  BlockSource& image_;
  std::uint64_t storedBytes_;
  std::uint64_t diskBytes_;
  std::uint64_t tableOffset_;
  std::uint64_t blockBytes_;
  std::uint64_t bitmapBytes_;
  // No block has this number, so the first lookup reads the table.
  std::uint64_t lastBlock_ = ~std::uint64_t(0);
  std::uint32_t lastEntry_ = kUnallocated;
};

// Every allocated block, bitmap and data, must lie inside the file, and
// together they must fit in it (blocks laid over one another would let a
// small file stand for a large disk). The table is read a sector at a time,
// so a large one costs no memory.
std::string tableProblem(BlockSource& image, std::uint64_t tableOffset, std::uint32_t entries,
                         std::uint64_t blockSpan, std::uint64_t& allocated) {
  allocated = 0;
  std::array<std::uint8_t, kSector> chunk;
  for (std::uint64_t done = 0; done < entries;) {
    std::uint64_t count = std::min<std::uint64_t>(entries - done, kSector / 4);
    std::span<std::uint8_t> piece = std::span(chunk).first(count * 4);
    if (!image.readAt(tableOffset + done * 4, piece)) return "its block table cannot be read";
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint32_t entry = bytes::be32(piece, i * 4);
      if (entry == kUnallocated) continue;
      std::uint64_t start = std::uint64_t(entry) * kSector;
      // Bitmap and data must both fit; the first test keeps the subtraction from wrapping.
      if (start > image.size() || blockSpan > image.size() - start)
        return "its block table points past the end of the file";
      // Bounds the count by how many whole spans the file could hold: 10 MiB with spans of 2097664
      // bytes allows 4, and a fifth is refused.
      if (++allocated > image.size() / blockSpan)
        return "its block table lays blocks over one another";
    }
    done += count;
  }
  return {};
}

}  // namespace

bool isVhdFooter(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kVhdFooterBytes && bytes::holdsText(bytes, VHD_Cookie, "conectix");
}

std::uint32_t vhdDiskType(std::span<const std::uint8_t> footer) { return bytes::be32(footer, VHD_DiskType); }

VhdOpening openDynamicVhd(BlockSource& image, std::span<const std::uint8_t> footer) {
  std::uint64_t headerOffset = bytes::be64(footer, VHD_DataOffset);
  std::uint64_t diskBytes = bytes::be64(footer, VHD_CurrentSize);
  std::array<std::uint8_t, kVhdDynamicHeaderBytes> header;
  if (headerOffset > image.size() || header.size() > image.size() - headerOffset ||
      !image.readAt(headerOffset, header))
    return {nullptr, "a dynamic VHD whose header lies past the end of the file"};
  if (!bytes::holdsText(header, VHDD_Cookie, "cxsparse"))
    return {nullptr, "a dynamic VHD without its dynamic header"};
  std::uint64_t tableOffset = bytes::be64(header, VHDD_TableOffset);
  std::uint32_t entries = bytes::be32(header, VHDD_MaxTableEntries);
  std::uint32_t blockBytes = bytes::be32(header, VHDD_BlockSize);
  // This also refuses zero, before anything divides by the block size.
  if (blockBytes < kSector || blockBytes % kSector != 0)
    return {nullptr, "a dynamic VHD with an unsound block size " + std::to_string(blockBytes)};
  if (tableOffset > image.size() || std::uint64_t(entries) * 4 > image.size() - tableOffset)
    return {nullptr, "a dynamic VHD whose block table points past the end of the file"};
  // Ensures that every offset below diskBytes has a table entry; the product of two 32-bit numbers
  // fits in 64 bits.
  if (std::uint64_t(entries) * blockBytes < diskBytes)
    return {nullptr, "a dynamic VHD whose block table covers less than its disk"};
  // Must stay equal to the constructor's bitmapBytes_, or the table is checked for other ranges
  // than readAt uses.
  std::uint64_t bitmapBytes = ((blockBytes / kSector + 7) / 8 + kSector - 1) / kSector * kSector;
  std::uint64_t allocated = 0;
  // substr(4) drops the leading "its ", so each text from tableProblem must begin with it.
  if (std::string why = tableProblem(image, tableOffset, entries, bitmapBytes + blockBytes, allocated);
      !why.empty())
    return {nullptr, "a dynamic VHD whose " + why.substr(4)};
  // The disk keeps a reference to the image, which must outlive it.
  return {std::make_unique<DynamicVhdSource>(image, diskBytes, tableOffset, blockBytes, allocated),
          {}};
}

}  // namespace vorna::fat
