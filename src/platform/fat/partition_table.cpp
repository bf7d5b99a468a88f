/*
 * Turns a partition number into a byte range on the disk, or into a text that says why there is
 * none. The four primary entries are tried first, and the chain of logical drives is walked only
 * when they do not settle the matter. Both ways end in partitionPlace, which checks the type and
 * the bounds. Callers should have passed the first sector through holdsPartitionTable, since
 * choosePartition tests neither its length nor its mark.
 */
#include "platform/fat/partition_table.h"

#include <array>
#include <cstdio>

#include "platform/fat/bytes.h"
#include "platform/fat/on_disk.h"

namespace vorna::fat {
namespace {

using namespace on_disk;

constexpr std::uint64_t kSector = 512;
// A longer chain than this is a loop: Linux stops well before it too.
constexpr unsigned kMaxLogicalDrives = 256;

// Held in 64 bits although the disk stores 32, so that adding table offsets and multiplying by 512
// cannot overflow.
struct TableEntry {
  std::uint8_t type = 0;
  std::uint64_t firstSector = 0;
  std::uint64_t sectors = 0;
};

TableEntry entryOf(std::span<const std::uint8_t> sector, int index) {
  // Entry 1 starts at 446 + 16 = 462, so its type is byte 466. The index must be 0 to 3.
  std::size_t at = MBR_PartitionTable + kPartitionEntryBytes * std::size_t(index);
  return {sector[at + PE_Type], bytes::le32(sector, at + PE_FirstLBA),
          bytes::le32(sector, at + PE_Sectors)};
}

bool holdsSignature(std::span<const std::uint8_t> sector) {
  return sector[MBR_Signature] == 0x55 && sector[MBR_Signature + 1] == 0xAA;
}

bool isFatType(std::uint8_t type) {
  switch (type) {
    case 0x01: case 0x04: case 0x06: case 0x0B: case 0x0C: case 0x0E: return true;
    default: return false;
  }
}
bool isExtendedType(std::uint8_t type) { return type == 0x05 || type == 0x0F; }

std::string hexType(std::uint8_t type) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", type);
  return text;
}

// A partition found: its number, type and place (from sector 0 of the disk).
struct Found {
  unsigned number = 0;
  TableEntry entry;
};

PartitionChoice partitionPlace(BlockSource& disk, const Found& found) {
  std::string name = "partition " + std::to_string(found.number);
  if (!isFatType(found.entry.type))
    return {std::nullopt, name + " is of type " + hexType(found.entry.type) + ", not FAT", 0,
            found.number, found.entry.type};
  std::uint64_t start = found.entry.firstSector * kSector;
  std::uint64_t length = found.entry.sectors * kSector;
  if (length == 0) return {std::nullopt, name + " is empty"};
  // Comparing by subtraction avoids a sum that could wrap, and the first test keeps the
  // subtraction from going below zero. On a disk of 1000000 bytes, a start at sector 63 (byte
  // 32256) leaves room for 967744 bytes.
  if (start > disk.size() || length > disk.size() - start)
    return {std::nullopt, name + " lies past the end of the image"};
  return {PartitionPlace{start, length}, {}, found.number};
}

// Walks the chain of logical drives; `wanted` 0 takes the first FAT one.
PartitionChoice findLogical(BlockSource& disk, const TableEntry& extended, unsigned wanted) {
  std::uint64_t base = extended.firstSector;
  std::uint64_t table = base;
  std::array<std::uint8_t, kSector> sector;
  for (unsigned n = 5; n < 5 + kMaxLogicalDrives; ++n) {
    // The quotient less one is the last whole sector, so the disk must hold at least one.
    if (table > disk.size() / kSector - 1 || !disk.readAt(table * kSector, sector))
      return {std::nullopt, "the chain of logical drives leads past the end of the image"};
    if (!holdsSignature(sector)) break;
    TableEntry logical = entryOf(sector, 0);
    // With the extended partition at sector 1000, a link of 500 puts the next table at 1500, and a
    // drive 63 sectors into it starts at 1563.
    logical.firstSector += table;  // relative to its own table
    // A drive asked for by number is taken whatever its type, so that partitionPlace can name the
    // type it refuses.
    if (logical.type != 0 && (wanted == n || (wanted == 0 && isFatType(logical.type))))
      return partitionPlace(disk, Found{n, logical});
    TableEntry link = entryOf(sector, 1);
    if (!isExtendedType(link.type)) break;
    table = base + link.firstSector;  // relative to the extended partition
  }
  return {std::nullopt, wanted == 0 ? "the disk holds no FAT partition"
                                    : "the disk has no partition " + std::to_string(wanted)};
}

}  // namespace

bool holdsPartitionTable(std::span<const std::uint8_t> firstSector) {
  if (firstSector.size() < kSector || !holdsSignature(firstSector)) return false;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t flag =
        firstSector[MBR_PartitionTable + kPartitionEntryBytes * std::size_t(i) + PE_BootFlag];
    // Boot code at these places usually has other values, which tells a plain boot sector from a
    // table.
    if (flag != 0x00 && flag != 0x80) return false;
  }
  return true;
}

bool holdsPartitionEntry(std::span<const std::uint8_t> firstSector) {
  if (!holdsPartitionTable(firstSector)) return false;
  for (int i = 0; i < 4; ++i)
    if (entryOf(firstSector, i).type != 0) return true;
  return false;
}

PartitionChoice choosePartition(BlockSource& disk, std::span<const std::uint8_t> firstSector,
                                unsigned number) {
  std::optional<TableEntry> extended;
  std::optional<Found> foreign;  // the first primary partition of another type
  for (int i = 0; i < 4; ++i) {
    TableEntry entry = entryOf(firstSector, i);
    unsigned n = unsigned(i) + 1;
    if (entry.type != 0 && !isFatType(entry.type) && !isExtendedType(entry.type) && !foreign)
      foreign = Found{n, entry};
    // An extended partition asked for by its own number also ends here, refused as not FAT.
    if (number == n) {
      if (entry.type == 0) return {std::nullopt, "the disk has no partition " + std::to_string(n)};
      return partitionPlace(disk, Found{n, entry});
    }
    if (number == 0 && isFatType(entry.type)) return partitionPlace(disk, Found{n, entry});
    // Only remembered, not followed yet: a primary FAT partition in a later entry still comes
    // before the logical drives.
    if (isExtendedType(entry.type) && !extended) extended = entry;
  }
  // The number is now 0 or at least 5, as 1 to 4 have returned from the loop.
  PartitionChoice choice;
  if (!extended) {
    choice.problem = number == 0 ? "the disk holds no FAT partition"
                                 : "the disk has no partition " + std::to_string(number);
  } else {
    choice = findLogical(disk, *extended, number);
  }
  // Reported only when the choice was left open and failed. With type 0x07 in entry 1 and no FAT
  // partition, the caller gets number 1 and type 0x07 along with the problem.
  if (!choice.place && number == 0 && foreign && choice.foreignNumber == 0) {
    choice.foreignNumber = foreign->number;
    choice.foreignType = foreign->entry.type;
  }
  return choice;
}

}  // namespace vorna::fat
