// Where the FAT volume lies in an image, told by the image's content, never
// by its name: a FAT boot sector at offset 0; an MBR partition table; a
// fixed or dynamic VHD; a dosemu hard-disk image ("DOSEMU" header). Images in
// formats that are not read (QCOW2, VMDK, VDI and others known by their
// magic) are refused with the command that converts them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/fat/block_source.h"

namespace vorna::fat {

// What to write after a refused format's name.
inline constexpr char kConversionCommand[] = "qemu-img convert -O raw IMAGE bbs.img";

struct LocatedVolume {
  // The volume's bytes: a window on the image, or on the translation of a
  // dynamic VHD's block table, which it then owns. The image must outlive it.
  std::unique_ptr<BlockSource> source;
  // What the image was found to be ("a bare FAT volume", "partition 2 of an
  // MBR disk in a fixed VHD", ...), for a trace of how the drive was read.
  std::string form;
  // When there is no source: what is wrong, to follow the image's name and
  // a colon ("no FAT boot sector and no partition table").
  std::string problem;
  // Set when the image is in a format that is not read ("QCOW2"); the
  // problem then ends with kConversionCommand.
  std::string refusedFormat;
  // The partition that holds the volume (0: the disk has no partition
  // table), and one whose type alone kept it from being the drive.
  unsigned partition = 0;
  // Where the volume starts in the image file, when the file is a raw disk
  // or a bare volume, so that a tool given that offset reads it too.
  std::optional<std::uint64_t> rawOffset;
  unsigned foreignPartition = 0;
  std::uint8_t foreignType = 0;
};

// The FAT volume in `image`: with `partition` 0 the first primary FAT
// partition (or the volume at the image's start), otherwise that partition
// as Linux numbers them (1-4 primary, 5 and on the logical drives).
LocatedVolume locateVolume(BlockSource& image, unsigned partition = 0);

}  // namespace vorna::fat
