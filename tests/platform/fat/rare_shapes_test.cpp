// The rarer shapes of a volume and a disk, read through the reader's public
// calls: clusters numbered above 16 bits, the high half of a FAT12/16
// entry's cluster field, a FAT32 volume that uses its second FAT, and
// chains of three logical drives, one of which links to itself.
#include <gtest/gtest.h>

#include "image_builder.h"
#include "volume_reading.h"

namespace vorna::fat::test {
namespace {

constexpr std::string_view kBoard = "HOST: gate\r\n";

std::string pattern(std::size_t size, char first) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char(first + (i * 7 + i / 512) % 26);
  return bytes;
}

// A FAT32 volume with a file and a directory (holding a file) whose first
// clusters lie above 0xFFFF, as on a disk where a large file came first;
// the same numbers' low halves hold other bytes and no directory.
TEST(RareShapes, Fat32FilesAndDirectoriesAboveClusterFFFF) {
  SparseImage image;
  FatBuilder volume(image, 0, {FatType::fat32, 70000, 1, 512, 0});
  std::string high = pattern(3 * 512, 'a');
  volume.addFile(FatBuilder::kRoot, "HIGH.BIN", high, 0x20, {0x10005, 0x10006, 0x10007});
  volume.addFile(FatBuilder::kRoot, "LOW.BIN", pattern(3 * 512, 'A'), 0x20, {5, 6, 7});
  // A directory in cluster 0x10010 holding VORNA.CTL in cluster 0x10020.
  volume.addSlot(FatBuilder::kRoot, slotOf("UPPER", 0x10, 0x10010, 0));
  volume.setFat(0x10010, volume.endOfChain());
  volume.setFat(0x10020, volume.endOfChain());
  image.write(volume.clusterOffset(0x10010),
              slotOf("VORNA.CTL", 0x20, 0x10020, std::uint32_t(kBoard.size())));
  image.write(volume.clusterOffset(0x10020), kBoard);
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem) << mounted.problem;
  FileSystem& v = *mounted.fileSystem;
  Listing root = listDirectory(v);
  const Entry* highEntry = findEntry(root, "HIGH.BIN");
  ASSERT_NE(highEntry, nullptr);
  EXPECT_EQ(highEntry->firstCluster, 0x10005u);
  EXPECT_EQ(readFile(v, *highEntry).bytes, high);
  const Entry* upper = findEntry(root, "UPPER");
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(upper->firstCluster, 0x10010u);
  std::uint32_t ancestors[] = {0};
  Listing inner = listDirectory(v, upper->firstCluster, ancestors);
  ASSERT_EQ(inner.status, Status::end) << inner.problem;
  ASSERT_EQ(namesOf(inner), std::vector<std::string>{"VORNA.CTL"});
  EXPECT_EQ(readFile(v, inner.entries[0]).bytes, kBoard);
}

// FAT12 and FAT16 keep other things (OS/2's extended attributes) in bytes
// 20-21 of an entry: the first cluster is the low half alone.
TEST(RareShapes, Fat16EntriesIgnoreTheHighHalfOfTheirCluster) {
  for (FatLayout layout : {FatLayout{FatType::fat12, 2847, 1, 512, 224},
                           FatLayout{FatType::fat16, 5000, 1, 512, 512}}) {
    SCOPED_TRACE(layout.type == FatType::fat12 ? "FAT12" : "FAT16");
    SparseImage image;
    FatBuilder volume(image, 0, layout);
    std::uint32_t first = volume.addFile(FatBuilder::kRoot, "PLAIN.TXT", kBoard);
    Slot junk = slotOf("JUNK.TXT", 0x20, first, std::uint32_t(kBoard.size()));
    junk[20] = 0x34;
    junk[21] = 0x12;
    volume.addSlot(FatBuilder::kRoot, junk);
    std::uint32_t sub = volume.addDirectory(FatBuilder::kRoot, "SUB");
    volume.addFile(sub, "IN.TXT", kBoard);
    Slot junkDir = slotOf("JUNKDIR", 0x10, sub, 0);
    junkDir[20] = 0xFF;
    junkDir[21] = 0xFF;
    volume.addSlot(FatBuilder::kRoot, junkDir);
    MountResult mounted = FileSystem::mount(image);
    ASSERT_TRUE(mounted.fileSystem) << mounted.problem;
    Listing root = listDirectory(*mounted.fileSystem);
    const Entry* entry = findEntry(root, "JUNK.TXT");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->firstCluster, first);
    Contents contents = readFile(*mounted.fileSystem, *entry);
    EXPECT_EQ(contents.status, Status::ok) << contents.problem;
    EXPECT_EQ(contents.bytes, kBoard);
    const Entry* dir = findEntry(root, "JUNKDIR");
    ASSERT_NE(dir, nullptr);
    std::uint32_t ancestors[] = {0};
    Listing inner = listDirectory(*mounted.fileSystem, dir->firstCluster, ancestors);
    EXPECT_EQ(inner.status, Status::end) << inner.problem;
    EXPECT_EQ(namesOf(inner), std::vector<std::string>{"IN.TXT"});
  }
}

// A FAT32 volume's flags (bytes 40-41): with mirroring off (bit 7), bits
// 0-3 name the one FAT in use and the others may be stale; with mirroring
// on, FAT 0 is read whatever bits 0-3 say.
TEST(RareShapes, Fat32ReadsTheFatItsFlagsName) {
  struct Case {
    const char* what;
    std::uint16_t flags;
    int staleCopy;
  };
  for (const Case& c : {Case{"mirroring off, FAT 1 in use, FAT 0 stale", 0x81, 0},
                        Case{"mirroring on, bits 0-3 say 1, FAT 1 stale", 0x01, 1},
                        Case{"mirroring off, FAT 0 in use, FAT 1 stale", 0x80, 1}}) {
    SCOPED_TRACE(c.what);
    SparseImage image;
    FatBuilder volume(image, 0, {FatType::fat32, 70000, 1, 512, 0});
    std::string bytes = pattern(3 * 512, 'a');
    std::uint32_t first = volume.addFile(FatBuilder::kRoot, "CHAIN.BIN", bytes);
    std::vector<std::uint8_t> boot = image.read(0, 512);
    std::uint32_t reserved = std::uint32_t(boot[14] | boot[15] << 8);
    std::uint32_t sectorsPerFat =
        std::uint32_t(boot[36] | boot[37] << 8 | boot[38] << 16 | boot[39] << 24);
    image.put16(40, c.flags);
    // The stale copy ends the chain after its first cluster.
    std::uint64_t stale = (reserved + std::uint64_t(c.staleCopy) * sectorsPerFat) * 512;
    image.put32(stale + 4ull * first, 0x0FFFFFFF);
    MountResult mounted = FileSystem::mount(image);
    ASSERT_TRUE(mounted.fileSystem) << mounted.problem;
    Listing root = listDirectory(*mounted.fileSystem);
    const Entry* entry = findEntry(root, "CHAIN.BIN");
    ASSERT_NE(entry, nullptr);
    Contents contents = readFile(*mounted.fileSystem, *entry);
    EXPECT_EQ(contents.status, Status::ok) << contents.problem;
    EXPECT_EQ(contents.bytes, bytes);
  }
}

// An MBR with an extended partition of three logical drives (5, 6 and 7),
// each a FAT12 volume holding a file that names it. Each link to the next
// table is relative to the extended partition's start, not to the table
// that holds it.
struct LogicalDisk {
  SparseImage disk;
  std::uint32_t extendedStart = 2048;
  std::vector<PartitionEntry> drives;
};

LogicalDisk threeLogicalDrives() {
  LogicalDisk made;
  std::uint32_t next = made.extendedStart + 63;
  for (int n = 5; n <= 7; ++n) {
    FatBuilder volume(made.disk, std::uint64_t(next) * 512, {FatType::fat12, 100, 1, 512, 16});
    volume.addFile(FatBuilder::kRoot, "DRIVE" + std::to_string(n) + ".TXT", std::to_string(n));
    std::uint32_t sectors = std::uint32_t(volume.volumeBytes() / 512);
    made.drives.push_back({0x01, next, sectors});
    next += sectors + 63 + 37;  // a gap between the drives
  }
  writeMbr(made.disk, {{0x83, 63, 1900}, {0x05, made.extendedStart, next - made.extendedStart}});
  writeLogicalChain(made.disk, made.extendedStart, made.drives);
  return made;
}

TEST(RareShapes, EveryLogicalDriveOfALongChainIsFound) {
  LogicalDisk made = threeLogicalDrives();
  for (unsigned n = 5; n <= 7; ++n) {
    SCOPED_TRACE(n);
    Mounted volume = mountImage(made.disk, n);
    ASSERT_TRUE(volume) << volume.problem();
    Listing root = listDirectory(*volume);
    EXPECT_EQ(namesOf(root), std::vector<std::string>{"DRIVE" + std::to_string(n) + ".TXT"});
  }
  Mounted eighth = mountImage(made.disk, 8);
  EXPECT_FALSE(eighth);
  EXPECT_NE(eighth.problem().find("no partition 8"), std::string::npos) << eighth.problem();
}

// A source that fails every read after its first `budget`, so that a walk
// that would never end fails soon instead of hanging the test.
class BoundedSource final : public BlockSource {
 public:
  BoundedSource(BlockSource& base, std::uint64_t budget) : base_(base), budget_(budget) {}
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    return ++reads < budget_ && base_.readAt(offset, out);
  }
  std::uint64_t size() const override { return base_.size(); }
  std::uint64_t reads = 0;

 private:
  BlockSource& base_;
  std::uint64_t budget_;
};

// A table whose link leads back to itself ends the walk: the partition
// asked for beyond it is not there, after a bounded number of reads.
TEST(RareShapes, AChainOfLogicalDrivesThatLinksToItselfEnds) {
  LogicalDisk made = threeLogicalDrives();
  // The second drive's table links to itself, and its own entry is empty.
  std::uint32_t secondTable = made.drives[1].firstSector - 63;
  made.disk.write(std::uint64_t(secondTable) * 512 + 446 + 4, std::string_view("\0", 1));
  made.disk.put32(std::uint64_t(secondTable) * 512 + 446 + 16 + 8,
                  secondTable - made.extendedStart);
  BoundedSource bounded(made.disk, 100000);
  Mounted volume = mountImage(bounded, 99);
  EXPECT_FALSE(volume);
  EXPECT_NE(volume.problem().find("no partition 99"), std::string::npos) << volume.problem();
  EXPECT_LT(bounded.reads, 1000u);
  Mounted fifth = mountImage(made.disk, 5);
  ASSERT_TRUE(fifth) << fifth.problem();
  EXPECT_EQ(namesOf(listDirectory(*fifth)), std::vector<std::string>{"DRIVE5.TXT"});
}

}  // namespace
}  // namespace vorna::fat::test
