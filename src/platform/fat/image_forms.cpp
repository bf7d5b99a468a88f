/*
 * Finds which bytes of an image hold the FAT volume and hands them back as a block source that
 * starts at the volume's first byte. The first sector is tested for formats that are refused, then
 * for a VHD footer and a dosemu header, and the last 512 bytes for a fixed VHD's footer; an image
 * that shows none of these is taken as a raw disk. An accepted container becomes a source whose
 * offset 0 is the disk's first byte, and onDisk then looks there for a boot sector or a partition
 * table.
 */
#include "platform/fat/image_forms.h"

#include <array>
#include <string_view>

#include "platform/fat/boot_sector.h"
#include "platform/fat/bytes.h"
#include "platform/fat/on_disk.h"
#include "platform/fat/partition_table.h"
#include "platform/fat/vhd.h"

namespace vorna::fat {
namespace {

// The unit of boot sectors, partition tables and VHD footers here, whatever sector size the volume
// itself declares.
constexpr std::uint64_t kSector = 512;
using Sector = std::array<std::uint8_t, kSector>;

struct Magic {
  std::size_t at;
  // An explicit length lets a pattern hold a zero byte, as QED's does; built from the bare
  // literal, the view would end before it.
  std::string_view bytes;
  const char* format;
};

// Formats known by their first bytes that the reader does not read.
constexpr Magic kRefused[] = {
    {0, std::string_view("QFI\xfb", 4), "QCOW2"},
    {0, "KDMV", "VMDK"},
    {0, "COWD", "VMDK"},
    {0, "# Disk DescriptorFile", "VMDK"},
    {0x40, std::string_view("\x7f\x10\xda\xbe", 4), "VDI"},
    {0, "vhdxfile", "VHDX"},
    {0, std::string_view("QED\0", 4), "QED"},
    {0, "WithoutFreeSpace", "Parallels"},
    {0, "WithouFreSpacExt", "Parallels"},
    {0, "Bochs Virtual HD Image", "Bochs"},
    {0, "#!/bin/sh\n#V2.0 Format", "cloop"},
};

const char* refusedFormat(std::span<const std::uint8_t> first) {
  for (const Magic& magic : kRefused) {
    if (bytes::holdsText(first, magic.at, magic.bytes)) {
      // QCOW version 1 is its own format.
      if (magic.bytes[0] == 'Q' && magic.bytes[1] == 'F' && bytes::be32(first, 4) == 1)
        return "QCOW";
      return magic.format;
    }
  }
  return nullptr;
}

LocatedVolume refusal(const char* format) {
  LocatedVolume located;
  located.refusedFormat = format;
  located.problem = std::string("a ") + format + " image, which is not read; convert it with " +
                    kConversionCommand;
  return located;
}

LocatedVolume problem(std::string what) {
  LocatedVolume located;
  located.problem = std::move(what);
  return located;
}

// The volume on a raw disk (or a volume without a partition table).
LocatedVolume onDisk(std::unique_ptr<BlockSource> disk, BlockSource& diskRef, unsigned partition,
                     const std::string& container) {
  Sector first;
  if (diskRef.size() < kSector || !diskRef.readAt(0, first))
    return problem("too short to hold a FAT volume" + container);
  // Tested before the partition table, because a volume's boot sector can carry the same 0x55 0xAA
  // mark and hold zeros where a table has its boot flags.
  if (looksLikeBootSector(first)) {
    if (partition != 0)
      return problem("a FAT volume without a partition table" + container +
                     ", so no partition " + std::to_string(partition));
    std::uint64_t length = diskRef.size();
    LocatedVolume located;
    located.form = "a FAT volume without a partition table" + container;
    if (container.empty()) located.rawOffset = 0;
    // The window takes the disk over, so a translation or inner window made for a container lives
    // as long as the volume.
    located.source = std::make_unique<WindowSource>(diskRef, 0, length, std::move(disk));
    return located;
  }
  // A boot sector's jump before unsound values, and no partition entry: say
  // which value is wrong.
  bool jumps = (first[on_disk::BS_JmpBoot] == 0xEB && first[on_disk::BS_JmpBoot + 2] == 0x90) ||
               first[on_disk::BS_JmpBoot] == 0xE9;
  if (jumps && !holdsPartitionEntry(first))
    return problem(readBootSector(first, diskRef.size()).problem + container);
  if (!holdsPartitionTable(first))
    return problem("no FAT boot sector and no partition table" + container);
  PartitionChoice choice = choosePartition(diskRef, first, partition);
  if (!choice.place) {
    LocatedVolume refused = problem(choice.problem + container);
    refused.foreignPartition = choice.foreignNumber;
    refused.foreignType = choice.foreignType;
    return refused;
  }
  LocatedVolume located;
  located.form = "a partition of an MBR disk" + container;
  located.partition = choice.number;
  // A partition at sector 2048 of a raw disk gives 2048 * 512 = 1048576. In a container the start
  // counts from the disk's first byte, not the file's, so it is left unset.
  if (container.empty()) located.rawOffset = choice.place->start;
  located.source = std::make_unique<WindowSource>(diskRef, choice.place->start,
                                                  choice.place->length, std::move(disk));
  return located;
}

std::unique_ptr<BlockSource> window(BlockSource& image, std::uint64_t start, std::uint64_t length) {
  return std::make_unique<WindowSource>(image, start, length);
}

using on_disk::DOSEMU_DiskOffset;
using on_disk::DOSEMU_Magic;

}  // namespace

LocatedVolume locateVolume(BlockSource& image, unsigned partition) {
  Sector first{};
  if (image.size() < kSector) return problem("too short to hold a FAT volume");
  if (!image.readAt(0, first)) return problem("its first sector cannot be read");
  if (const char* format = refusedFormat(first)) return refusal(format);

  if (isVhdFooter(first)) {
    std::uint32_t type = vhdDiskType(first);
    // A differencing disk stores only its changes against a parent image, so this file alone does
    // not hold the volume.
    if (type == 4) return refusal("differencing VHD");
    if (type != 3) return problem("a VHD of unknown disk type " + std::to_string(type));
    VhdOpening opened = openDynamicVhd(image, first);
    if (!opened.disk) return problem(opened.problem);
    // Taken before the move below empties opened.disk; the object itself stays where it is, so the
    // reference remains good.
    BlockSource& disk = *opened.disk;
    return onDisk(std::move(opened.disk), disk, partition, " in a dynamic VHD");
  }
  if (bytes::holdsText(first, DOSEMU_Magic, "DOSEMU")) {
    // The field ends at byte 23, the least offset accepted. An offset equal to the file's size
    // passes too and leaves an empty window, which onDisk refuses as too short.
    std::uint64_t start = bytes::le32(first, DOSEMU_DiskOffset);
    // The disk begins after the header, which ends with its own offset.
    if (start < DOSEMU_DiskOffset + 4 || start > image.size())
      return problem("a dosemu image whose disk offset lies past the end of the file");
    auto disk = window(image, start, image.size() - start);
    BlockSource& ref = *disk;
    return onDisk(std::move(disk), ref, partition, " in a dosemu image");
  }
  // A fixed VHD is the raw disk followed by its footer. Asking for two sectors keeps the footer
  // apart from the first sector; if the read fails, the image goes on as a raw disk.
  Sector last;
  if (image.size() >= 2 * kSector && image.readAt(image.size() - kVhdFooterBytes, last) &&
      isVhdFooter(last)) {
    std::uint32_t type = vhdDiskType(last);
    if (type == 2) {
      // The footer is cut off so that the size against which partitions are checked is the disk's
      // own.
      auto disk = window(image, 0, image.size() - kVhdFooterBytes);
      BlockSource& ref = *disk;
      return onDisk(std::move(disk), ref, partition, " in a fixed VHD");
    }
    if (type == 3) return problem("a dynamic VHD without the copy of its footer at its start");
    if (type == 4) return refusal("differencing VHD");
  }
  auto disk = window(image, 0, image.size());
  BlockSource& ref = *disk;
  return onDisk(std::move(disk), ref, partition, "");
}

}  // namespace vorna::fat
