/*
 * Test images are laid out byte by byte in a SparseImage, whose write() grows it to cover what is
 * put there. The FatBuilder constructor must run first on a volume: it fixes the geometry, writes
 * the boot sector and starts both FAT copies. After that, addFile and addDirectory take clusters
 * through allocate or chain, place bytes at clusterOffset, and add a slot to the parent through
 * slotOffset. The container functions come last, because they copy the sectors written so far into
 * a new image and see no later change to the disk.
 */
#include "image_builder.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace vorna::fat::test {

// ---- SparseImage ---------------------------------------------------------

bool SparseImage::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Refused reads count too. Comparing with size_ - offset rather than adding keeps a huge offset
  // from wrapping round.
  ++readCount;
  if (offset > size_ || out.size() > size_ - offset) return false;
  // A read that ends exactly at failFrom still succeeds; one that crosses it fails whole and
  // leaves `out` untouched.
  if (offset + out.size() > failFrom) return false;
  std::vector<std::uint8_t> bytes = read(offset, out.size());
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return true;
}

void SparseImage::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  // Each pass stays inside one 512-byte sector: four bytes at offset 510 go as two into sector 0
  // and two into sector 1.
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint64_t at = offset + i;
    std::size_t within = static_cast<std::size_t>(at % 512);
    std::size_t run = std::min<std::size_t>(512 - within, bytes.size() - i);
    auto [slot, fresh] = sectors_.try_emplace(at / 512);
    if (fresh) slot->second.fill(0);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), run, slot->second.begin() + within);
    i += run;
  }
  size_ = std::max(size_, offset + bytes.size());
}

// A bare literal becomes a view that ends at its first NUL, so bytes containing zeros need a view
// with an explicit length.
void SparseImage::write(std::uint64_t offset, std::string_view bytes) {
  write(offset, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void SparseImage::put16(std::uint64_t offset, std::uint16_t value) {
  std::uint8_t b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
  write(offset, b);
}

void SparseImage::put32(std::uint64_t offset, std::uint32_t value) {
  std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                       std::uint8_t(value >> 24)};
  write(offset, b);
}

// Not bounded by size_: sectors that were never written, and whatever lies past the end, come back
// as zeros. The builder and the VHD code rely on this.
std::vector<std::uint8_t> SparseImage::read(std::uint64_t offset, std::size_t length) const {
  std::vector<std::uint8_t> bytes(length, 0);
  for (std::size_t i = 0; i < length;) {
    std::uint64_t at = offset + i;
    std::size_t within = static_cast<std::size_t>(at % 512);
    std::size_t run = std::min<std::size_t>(512 - within, length - i);
    if (auto slot = sectors_.find(at / 512); slot != sectors_.end())
      std::copy_n(slot->second.begin() + within, run, bytes.begin() + static_cast<std::ptrdiff_t>(i));
    i += run;
  }
  return bytes;
}

// Ascending because the map is ordered by sector number. A resize() to a smaller size drops no
// sector from this list.
std::vector<std::uint64_t> SparseImage::writtenSectors() const {
  std::vector<std::uint64_t> numbers;
  for (const auto& [number, bytes] : sectors_) numbers.push_back(number);
  return numbers;
}

// ---- Slots ---------------------------------------------------------------

Slot slotOf(std::string_view name, std::uint8_t attributes, std::uint32_t cluster,
            std::uint32_t size, std::uint16_t date, std::uint16_t time) {
  Slot slot;
  slot.fill(' ');
  // "." and ".." hold dots that separate nothing, so they stay whole in the base field. Otherwise
  // the first dot splits: "HELLO.TXT" becomes "HELLO   TXT".
  std::size_t dot = name == "." || name == ".." ? std::string_view::npos : name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  std::copy_n(base.begin(), std::min<std::size_t>(base.size(), 8), slot.begin());
  std::copy_n(extension.begin(), std::min<std::size_t>(extension.size(), 3), slot.begin() + 8);
  std::fill(slot.begin() + 11, slot.end(), 0);
  slot[11] = attributes;
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    slot[at] = std::uint8_t(v);
    slot[at + 1] = std::uint8_t(v >> 8);
  };
  // The first cluster is split, high half at 20 and low half at 26; on FAT12 and FAT16 the high
  // half is zero.
  put16(20, cluster >> 16);
  put16(22, time);
  put16(24, date);
  put16(26, cluster & 0xFFFF);
  put16(28, size & 0xFFFF);
  put16(30, size >> 16);
  return slot;
}

// ---- FatBuilder ----------------------------------------------------------

namespace {

std::uint64_t fatBytes(FatType type, std::uint64_t entries) {
  switch (type) {
    // Twelve bits an entry, rounded up to a byte: 2849 entries take 4274 bytes, which is 9 sectors
    // of 512.
    case FatType::fat12: return (entries * 3 + 1) / 2;
    case FatType::fat16: return entries * 2;
    case FatType::fat32: return entries * 4;
  }
  return 0;
}

std::uint32_t ceilDiv(std::uint64_t a, std::uint64_t b) { return std::uint32_t((a + b - 1) / b); }

}  // namespace

FatBuilder::FatBuilder(SparseImage& image, std::uint64_t offset, FatLayout layout)
    : image_(image), offset_(offset), layout_(layout) {
  bool fat32 = layout.type == FatType::fat32;
  if (fat32) layout_.rootEntries = 0;
  std::uint32_t bps = layout_.bytesPerSector;
  reserved_ = fat32 ? 32 : 1;
  rootSectors_ = ceilDiv(std::uint64_t(layout_.rootEntries) * 32, bps);
  // Two entries more than there are clusters, since data clusters are numbered from 2 and entries
  // 0 and 1 are reserved.
  sectorsPerFat_ = ceilDiv(fatBytes(layout.type, std::uint64_t(layout.clusters) + 2), bps);
  totalSectors_ = reserved_ + 2ull * sectorsPerFat_ + rootSectors_ +
                  std::uint64_t(layout.clusters) * layout.sectorsPerCluster;
  // Taking the larger size keeps a volume placed inside a bigger disk from cutting off what
  // follows it.
  image_.resize(std::max(image_.size(), offset + volumeBytes()));

  // The zeroed sector goes in before the fields, which are then written over it. The jump leads
  // past the parameter block: 2 + 0x3C is byte 62, 2 + 0x58 is byte 90.
  std::uint8_t boot[512] = {0xEB, std::uint8_t(fat32 ? 0x58 : 0x3C), 0x90};
  image_.write(offset, std::span<const std::uint8_t>(boot, 512));
  image_.write(offset + 3, "MSWIN4.1");
  image_.put16(offset + 11, std::uint16_t(bps));
  image_.write(offset + 13, std::string(1, char(layout.sectorsPerCluster)));
  image_.put16(offset + 14, std::uint16_t(reserved_));
  image_.write(offset + 16, std::string_view("\x02", 1));
  image_.put16(offset + 17, layout_.rootEntries);
  // The sector count goes in one of two fields and the other is zero: 16 bits at offset 19 when it
  // fits, else 32 bits at 32. FAT32 uses the wide one whatever the size.
  bool small = !fat32 && totalSectors_ < 65536;
  image_.put16(offset + 19, small ? std::uint16_t(totalSectors_) : 0);
  image_.put32(offset + 32, small ? 0 : std::uint32_t(totalSectors_));
  image_.write(offset + 21, "\xF8");
  image_.put16(offset + 24, 63);
  image_.put16(offset + 26, 255);
  image_.put32(offset + 28, std::uint32_t(offset / 512));
  if (fat32) {
    image_.put32(offset + 36, sectorsPerFat_);
    // Root cluster 2 is stated here before it is allocated; it holds because the allocate(1) below
    // is the first and nextFree_ starts at 2.
    image_.put32(offset + 44, 2);
    image_.put16(offset + 48, 1);
    image_.write(offset + 66, "\x29");
    image_.write(offset + 71, "NO NAME    FAT32   ");
  } else {
    image_.put16(offset + 22, std::uint16_t(sectorsPerFat_));
    image_.write(offset + 38, "\x29");
    image_.write(offset + 43, layout.type == FatType::fat12 ? "NO NAME    FAT12   "
                                                            : "NO NAME    FAT16   ");
  }
  image_.write(offset + 510, "\x55\xAA");
  // The low byte repeats the media byte 0xF8 from the boot sector; setFat trims the value to 0xFF8
  // or 0xFFF8 on the smaller types.
  setFat(0, 0x0FFFFFF8);
  setFat(1, endOfChain());
  if (fat32) {
    rootCluster_ = allocate(1)[0];
    // The FAT32 root is filed under kRoot, not under its cluster number, so callers name the root
    // alike for the three types. An empty cluster list marks the fixed root area.
    directories_[kRoot] = Directory{{rootCluster_}, 0};
  } else {
    directories_[kRoot] = Directory{};
  }
}

std::uint32_t FatBuilder::endOfChain() const {
  switch (layout_.type) {
    case FatType::fat12: return 0xFFF;
    case FatType::fat16: return 0xFFFF;
    case FatType::fat32: return 0x0FFFFFFF;
  }
  return 0;
}

// Writes both FAT copies and checks neither the cluster nor the value. It doesn't move nextFree_
// either, so a cluster marked only here can still be handed out by allocate.
void FatBuilder::setFat(std::uint32_t cluster, std::uint32_t value) {
  for (std::uint32_t copy = 0; copy < 2; ++copy) {
    std::uint64_t fat = offset_ + (reserved_ + std::uint64_t(copy) * sectorsPerFat_) *
                                      layout_.bytesPerSector;
    switch (layout_.type) {
      case FatType::fat12: {
        // Two entries share three bytes, so the neighbour's four bits must be read back and kept.
        // Cluster 2 starts at byte 3 and takes the low 12 bits of its pair; cluster 3 starts at
        // byte 4 and takes the high 12.
        std::uint64_t at = fat + cluster + cluster / 2;
        std::vector<std::uint8_t> old = image_.read(at, 2);
        std::uint32_t pair = std::uint32_t(old[0]) | std::uint32_t(old[1]) << 8;
        pair = cluster % 2 ? (pair & 0x000F) | (value & 0xFFF) << 4
                           : (pair & 0xF000) | (value & 0xFFF);
        image_.put16(at, std::uint16_t(pair));
        break;
      }
      case FatType::fat16: image_.put16(fat + 2ull * cluster, std::uint16_t(value)); break;
      case FatType::fat32: image_.put32(fat + 4ull * cluster, value); break;
    }
  }
}

std::uint64_t FatBuilder::clusterOffset(std::uint32_t cluster) const {
  // The cluster must be 2 or more, or the subtraction below wraps. On the 2847-cluster floppy,
  // cluster 2 is at sector 1 + 18 + 14 = 33.
  std::uint64_t firstData = reserved_ + 2ull * sectorsPerFat_ + rootSectors_;
  return offset_ +
         (firstData + std::uint64_t(cluster - 2) * layout_.sectorsPerCluster) * layout_.bytesPerSector;
}

std::vector<std::uint32_t> FatBuilder::allocate(std::size_t count) {
  std::vector<std::uint32_t> clusters;
  for (std::size_t i = 0; i < count; ++i) {
    // The highest valid number is clusters + 1, so 2847 clusters end at 2848. On a throw the FAT
    // has not been touched, as chaining comes after the loop.
    if (nextFree_ >= layout_.clusters + 2) throw std::runtime_error("image full");
    clusters.push_back(nextFree_++);
  }
  chain(clusters);
  return clusters;
}

void FatBuilder::chain(const std::vector<std::uint32_t>& clusters) {
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    // Links follow the order given, which need not ascend: {10, 5} makes 10 point to 5, ends the
    // chain at 5, and moves nextFree_ to 11 so that later allocations stay clear.
    setFat(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : endOfChain());
    nextFree_ = std::max(nextFree_, clusters[i] + 1);
  }
}

std::uint64_t FatBuilder::slotOffset(Directory& directory) {
  // Each call uses up a slot, so ask once per entry written.
  std::uint32_t slot = directory.nextSlot++;
  if (directory.clusters.empty()) {
    if (slot >= layout_.rootEntries) throw std::runtime_error("root area full");
    return offset_ + (reserved_ + 2ull * sectorsPerFat_) * layout_.bytesPerSector + 32ull * slot;
  }
  std::uint32_t perCluster = layout_.bytesPerSector * layout_.sectorsPerCluster / 32;
  // Slots are taken one by one, so equality is enough to catch a full directory: with 16 slots a
  // cluster, slot 16 brings the second cluster. Its unwritten rest reads as zeros, which mark the
  // end of a directory.
  if (slot == directory.clusters.size() * perCluster) {
    std::uint32_t more = allocate(1)[0];
    setFat(directory.clusters.back(), more);
    directory.clusters.push_back(more);
  }
  return clusterOffset(directory.clusters[slot / perCluster]) + 32ull * (slot % perCluster);
}

void FatBuilder::addSlot(std::uint32_t directory, const Slot& slot) {
  // at() throws for a number that is neither kRoot nor a directory made by addDirectory.
  image_.write(slotOffset(directories_.at(directory)), slot);
}

std::uint32_t FatBuilder::addDirectory(std::uint32_t parent, std::string_view name,
                                       std::uint8_t attributes) {
  std::uint32_t cluster = allocate(1)[0];
  // Registered before its first slots are added, since addSlot looks the directory up. The
  // parent's slot comes last and may itself allocate a cluster, which then follows this one.
  directories_[cluster] = Directory{{cluster}, 0};
  addSlot(cluster, slotOf(".", 0x10, cluster, 0));
  addSlot(cluster, slotOf("..", 0x10, parent == kRoot ? 0 : parent, 0));
  addSlot(parent, slotOf(name, attributes, cluster, 0));
  return cluster;
}

std::uint32_t FatBuilder::addFile(std::uint32_t directory, std::string_view name,
                                  std::string_view bytes, std::uint8_t attributes,
                                  std::vector<std::uint32_t> clusters) {
  std::uint32_t clusterBytes = layout_.bytesPerSector * layout_.sectorsPerCluster;
  if (clusters.empty() && !bytes.empty()) {
    clusters = allocate(ceilDiv(bytes.size(), clusterBytes));
  } else {
    // Chains the caller's clusters; for an empty file without clusters this does nothing and the
    // slot gets first cluster 0.
    chain(clusters);
  }
  // Spare clusters stay chained but unwritten. With too few, the bytes left over are not stored,
  // though the slot still gives the full size.
  for (std::size_t i = 0; i < clusters.size() && i * clusterBytes < bytes.size(); ++i)
    image_.write(clusterOffset(clusters[i]), bytes.substr(i * clusterBytes, clusterBytes));
  std::uint32_t first = clusters.empty() ? 0 : clusters[0];
  addSlot(directory, slotOf(name, attributes, first, std::uint32_t(bytes.size())));
  return first;
}

// ---- Partition tables ----------------------------------------------------

namespace {

void writeTableEntry(SparseImage& disk, std::uint64_t table, int index, std::uint8_t type,
                     std::uint32_t first, std::uint32_t sectors) {
  // `table` is a sector number and `index` runs from 0 to 3, as four 16-byte entries from 446 end
  // right at the signature at 510.
  std::uint64_t at = table * 512 + 446 + 16 * std::uint64_t(index);
  std::uint8_t entry[16] = {0x00, 0xFE, 0xFF, 0xFF, type, 0xFE, 0xFF, 0xFF};
  disk.write(at, entry);
  disk.put32(at + 8, first);
  disk.put32(at + 12, sectors);
  disk.write(table * 512 + 510, "\x55\xAA");
}

}  // namespace

void writeMbr(SparseImage& disk, const std::vector<PartitionEntry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    writeTableEntry(disk, 0, int(i), entries[i].type, entries[i].firstSector, entries[i].sectors);
  // Written here too, so that an empty list still gives a signed table.
  disk.write(510, "\x55\xAA");
}

void writeLogicalChain(SparseImage& disk, std::uint32_t extendedStart,
                       const std::vector<PartitionEntry>& drives, std::uint32_t gap) {
  for (std::size_t i = 0; i < drives.size(); ++i) {
    std::uint32_t table = drives[i].firstSector - gap;
    // The two entries count from different places: the drive from its own table, the link from the
    // extended partition's start. With tables at 4033 and 4200, the drive entry says 63 and the
    // link 167. The first table must lie at extendedStart for a reader to find it.
    writeTableEntry(disk, table, 0, drives[i].type, gap, drives[i].sectors);
    if (i + 1 < drives.size())
      writeTableEntry(disk, table, 1, 0x05, drives[i + 1].firstSector - gap - extendedStart,
                      drives[i + 1].sectors + gap);
  }
}

// ---- Virtual disk containers ---------------------------------------------

namespace {

void putBig32(SparseImage& image, std::uint64_t at, std::uint32_t v) {
  std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                       std::uint8_t(v)};
  image.write(at, b);
}
void putBig64(SparseImage& image, std::uint64_t at, std::uint64_t v) {
  putBig32(image, at, std::uint32_t(v >> 32));
  putBig32(image, at + 4, std::uint32_t(v));
}
// Ones' complement of the byte sum, the checksum field counted as zero.
void putChecksum(SparseImage& image, std::uint64_t at, std::size_t length, std::size_t field) {
  std::uint32_t sum = 0;
  std::vector<std::uint8_t> bytes = image.read(at, length);
  for (std::size_t i = 0; i < length; ++i)
    if (i < field || i >= field + 4) sum += bytes[i];
  // Call this after the other fields are filled in, or the sum won't match them.
  putBig32(image, at + field, ~sum);
}

void writeFooter(SparseImage& image, std::uint64_t at, std::uint64_t diskBytes,
                 std::uint32_t type, std::uint64_t dataOffset) {
  image.write(at, std::vector<std::uint8_t>(512, 0));
  image.write(at, "conectix");
  putBig32(image, at + 8, 2);
  putBig32(image, at + 12, 0x00010000);
  // For a dynamic disk this is where its header lies; a fixed disk has none and gets all ones.
  putBig64(image, at + 16, dataOffset);
  image.write(at + 28, "vchk");
  putBig64(image, at + 40, diskBytes);
  putBig64(image, at + 48, diskBytes);
  putBig32(image, at + 60, type);
  putChecksum(image, at, 512, 64);
}

void copyDisk(const SparseImage& disk, SparseImage& into, std::uint64_t at) {
  for (std::uint64_t sector : disk.writtenSectors())
    into.write(at + sector * 512, disk.read(sector * 512, 512));
}

}  // namespace

SparseImage fixedVhd(const SparseImage& disk) {
  SparseImage image(disk.size());
  copyDisk(disk, image, 0);
  writeFooter(image, disk.size(), disk.size(), 2, ~std::uint64_t(0));
  return image;
}

SparseImage dynamicVhd(const SparseImage& disk, std::uint32_t blockBytes) {
  // blockBytes must be a non-zero multiple of 512. A 1,474,560-byte floppy in 4096-byte blocks has
  // 360 entries; its 1440-byte table is padded to 1536, so blocks start at byte 3072.
  std::uint64_t entries = (disk.size() + blockBytes - 1) / blockBytes;
  std::uint64_t tableEnd = kDynamicVhdTableOffset + (entries * 4 + 511) / 512 * 512;
  // One bit per sector, rounded up to bytes and then to a whole sector: both 4096 and 65536 need
  // 512 bytes.
  std::uint64_t bitmapBytes = ((blockBytes / 512 + 7) / 8 + 511) / 512 * 512;
  SparseImage image;
  writeFooter(image, 0, disk.size(), 3, 512);
  image.write(512, std::vector<std::uint8_t>(1024, 0));
  image.write(512, "cxsparse");
  putBig64(image, 520, ~std::uint64_t(0));
  putBig64(image, 528, kDynamicVhdTableOffset);
  putBig32(image, 536, 0x00010000);
  putBig32(image, 540, std::uint32_t(entries));
  putBig32(image, 544, blockBytes);
  putChecksum(image, 512, 1024, 36);
  for (std::uint64_t i = 0; i < entries; ++i) putBig32(image, kDynamicVhdTableOffset + 4 * i, ~0u);
  std::set<std::uint64_t> blocks;
  for (std::uint64_t sector : disk.writtenSectors()) blocks.insert(sector * 512 / blockBytes);
  std::uint64_t next = tableEnd;
  for (std::uint64_t block : blocks) {
    // The entry gives the sector of the bitmap; the block's data follows it.
    putBig32(image, kDynamicVhdTableOffset + 4 * block, std::uint32_t(next / 512));
    image.write(next, std::vector<std::uint8_t>(bitmapBytes, 0xFF));
    // A last block reaching past the disk's end is filled up with zeros by read().
    image.write(next + bitmapBytes, disk.read(block * blockBytes, blockBytes));
    next += bitmapBytes + blockBytes;
  }
  writeFooter(image, next, disk.size(), 3, 512);
  return image;
}

SparseImage dosemuImage(const SparseImage& disk, std::uint32_t headerEnd) {
  SparseImage image;
  image.write(0, std::string_view("DOSEMU\0", 7));
  image.put32(7, 255);
  image.put32(11, 63);
  // Whole cylinders, rounded down, so a disk under 8,225,280 bytes gets 0.
  image.put32(15, std::uint32_t(disk.size() / (255 * 63 * 512)));
  image.put32(19, headerEnd);
  copyDisk(disk, image, headerEnd);
  // Copying alone would end the image at the last written sector; this restores the unwritten
  // tail.
  image.resize(headerEnd + disk.size());
  return image;
}

}  // namespace vorna::fat::test
