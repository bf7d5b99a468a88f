// Directories read as DOS reads them: entries in the order in which they
// stand, the entry's own bits, size, date and time, and the slots that are
// never entries passed over.
#include <gtest/gtest.h>

#include "fat_printers.h"
#include "image_builder.h"
#include "volume_reading.h"

namespace vorna::fat::test {
namespace {

// A long-name piece as Windows writes it before its short entry.
Slot longNamePiece(std::uint8_t order) {
  Slot slot{};
  slot[0] = order;
  slot[1] = 'L';
  slot[11] = 0x0F;
  slot[13] = 0x5C;  // the checksum of the short name
  return slot;
}

class Directories : public ::testing::TestWithParam<FatType> {
 protected:
  static FatLayout layout(FatType type) {
    switch (type) {
      case FatType::fat12: return {FatType::fat12, 2847, 1, 512, 224};
      case FatType::fat16: return {FatType::fat16, 5000, 1, 512, 512};
      case FatType::fat32: return {FatType::fat32, 66000, 1, 512, 0};
    }
    return {};
  }
};

TEST_P(Directories, GiveTheEntriesInTheirOrderWithTheirOwnBytes) {
  SparseImage image;
  FatBuilder volume(image, 0, layout(GetParam()));
  volume.addSlot(FatBuilder::kRoot, slotOf("BOARD", 0x08, 0, 0));  // the volume label
  volume.addFile(FatBuilder::kRoot, "VORNA.CTL", "HOST: gate\r\n", 0x20);
  volume.addFile(FatBuilder::kRoot, "HIDDEN.SYS", "h", 0x27);
  volume.addFile(FatBuilder::kRoot, "READONLY", "r", 0x01);
  volume.addSlot(FatBuilder::kRoot, longNamePiece(0x41));
  volume.addFile(FatBuilder::kRoot, "LONGFI~1.TXT", "long", 0x20);
  Slot deleted = slotOf("GONE.X", 0x20, 0, 0);
  deleted[0] = 0xE5;
  volume.addSlot(FatBuilder::kRoot, deleted);
  Slot e5 = slotOf("xAME.X", 0x20, 0, 0);
  e5[0] = 0x05;  // the stored form of a name that begins with 0xE5
  volume.addSlot(FatBuilder::kRoot, e5);
  std::uint32_t uucp = volume.addDirectory(FatBuilder::kRoot, "UUCP", 0x12);
  volume.addFile(FatBuilder::kRoot, "AAA", "", 0x00);
  volume.addSlot(FatBuilder::kRoot, slotOf("\xE0\x84.X", 0x20, 0, 0, 0x1234, 0x5678));
  volume.addFile(uucp, "X0001.X", "U news gate\n");
  // No name begins with a blank: these would read as ".." and ".TXT".
  volume.addSlot(FatBuilder::kRoot, slotOf(" ..", 0x10, uucp, 0));
  volume.addSlot(FatBuilder::kRoot, slotOf(" .TXT", 0x20, 0, 0));

  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem) << mounted.problem;
  FileSystem& v = *mounted.fileSystem;
  Listing root = listDirectory(v);
  EXPECT_EQ(root.status, Status::end) << root.problem;
  EXPECT_EQ(namesOf(root), (std::vector<std::string>{"VORNA.CTL", "HIDDEN.SYS", "READONLY",
                                                     "LONGFI~1.TXT", "\xE5" "AME.X", "UUCP",
                                                     "AAA", "\xE0\x84.X"}));
  std::vector<int> attributes;
  for (const Entry& e : root.entries) attributes.push_back(e.attributes);
  EXPECT_EQ(attributes, (std::vector<int>{0x20, 0x27, 0x01, 0x20, 0x20, 0x12, 0x00, 0x20}));
  EXPECT_EQ(root.entries[0].size, 12u);
  EXPECT_EQ(root.entries[6].size, 0u);
  EXPECT_EQ(root.entries[6].firstCluster, 0u);
  EXPECT_EQ(root.entries[7].date, 0x1234);
  EXPECT_EQ(root.entries[7].time, 0x5678);
  EXPECT_TRUE(root.entries[5].isDirectory());

  std::uint32_t ancestors[] = {0};
  Listing sub = listDirectory(v, root.entries[5].firstCluster, ancestors);
  ASSERT_EQ(sub.status, Status::end) << sub.problem;
  ASSERT_EQ(namesOf(sub), std::vector<std::string>{"X0001.X"});  // no "." or ".."
  EXPECT_EQ(readFile(v, sub.entries[0]).bytes, "U news gate\n");
  EXPECT_EQ(readFile(v, root.entries[0]).bytes, "HOST: gate\r\n");
}

TEST_P(Directories, EndAtTheFirstFreeSlotNeverUsed) {
  SparseImage image;
  FatBuilder volume(image, 0, layout(GetParam()));
  volume.addFile(FatBuilder::kRoot, "FIRST", "1");
  volume.addSlot(FatBuilder::kRoot, Slot{});  // first byte 0: nothing after it counts
  volume.addFile(FatBuilder::kRoot, "LATER", "2");
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  EXPECT_EQ(root.status, Status::end);
  EXPECT_EQ(namesOf(root), std::vector<std::string>{"FIRST"});
}

TEST_P(Directories, SpreadOverSeveralClustersKeepTheirOrder) {
  SparseImage image;
  FatBuilder volume(image, 0, layout(GetParam()));
  std::uint32_t spool = volume.addDirectory(FatBuilder::kRoot, "SPOOL");
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    // 16 slots a cluster: the directory takes four clusters, with files'
    // clusters between them.
    names.push_back("F" + std::to_string(i) + ".X");
    volume.addFile(spool, names.back(), std::string(std::size_t(i), 'x'));
  }
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing listing = listDirectory(*mounted.fileSystem, spool);
  EXPECT_EQ(listing.status, Status::end) << listing.problem;
  EXPECT_EQ(namesOf(listing), names);
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(readFile(*mounted.fileSystem, listing.entries[std::size_t(i)]).bytes,
              std::string(std::size_t(i), 'x'));
}

INSTANTIATE_TEST_SUITE_P(Types, Directories,
                         ::testing::Values(FatType::fat12, FatType::fat16, FatType::fat32),
                         [](const auto& info) {
                           return info.param == FatType::fat12   ? "Fat12"
                                  : info.param == FatType::fat16 ? "Fat16"
                                                                 : "Fat32";
                         });

// Every slot of a FAT12/16 root area used, and the first data cluster, right
// after the area, holding what reads as an entry: the root ends with its
// own last slot.
TEST(Directories, Fat12RootAreaEndsWithItsSlots) {
  for (FatLayout layout : {FatLayout{FatType::fat12, 100, 1, 512, 16},
                           FatLayout{FatType::fat16, 5000, 1, 512, 16}}) {
    SparseImage image;
    FatBuilder volume(image, 0, layout);
    Slot outside = slotOf("OUTSIDE.X", 0x20, 0, 0);
    std::uint32_t first =
        volume.addFile(FatBuilder::kRoot, "F0", std::string(outside.begin(), outside.end()));
    ASSERT_EQ(volume.clusterOffset(first), volume.clusterOffset(2));
    for (int i = 1; i < 16; ++i) volume.addFile(FatBuilder::kRoot, "F" + std::to_string(i), "");
    MountResult mounted = FileSystem::mount(image);
    ASSERT_TRUE(mounted.fileSystem);
    Listing root = listDirectory(*mounted.fileSystem);
    EXPECT_EQ(root.status, Status::end);
    EXPECT_EQ(root.entries.size(), 16u);
    EXPECT_EQ(findEntry(root, "OUTSIDE.X"), nullptr);
  }
}

TEST(Directories, Fat32RootIsAChainAndClusterZeroNamesIt) {
  SparseImage image;
  FatBuilder volume(image, 0, {FatType::fat32, 66000, 1, 512, 0});
  for (int i = 0; i < 40; ++i) volume.addFile(FatBuilder::kRoot, "R" + std::to_string(i), "r");
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  FileSystem& v = *mounted.fileSystem;
  EXPECT_EQ(listDirectory(v, 0).entries.size(), 40u);
  EXPECT_EQ(listDirectory(v, volume.rootCluster()).entries.size(), 40u);
  EXPECT_TRUE(v.geometry().directoryKey(0) == v.geometry().directoryKey(volume.rootCluster()));
  EXPECT_FALSE(v.geometry().directoryKey(0) == v.geometry().directoryKey(volume.rootCluster() + 1));
}

// The walk passes files over on the last byte of their names, found on the
// stored bytes: it must be the byte that the spelt name ends in, with the
// blanks of either field left out, a stored 0x05 read as 0xE5, and a dot
// that stands in a field kept.
TEST(Directories, NameEndsInTheByteThatTheSpeltNameEndsIn) {
  const std::string_view stored[] = {"README  X  ", "AB.X       ", "BASE    .X ", "X          ",
                                     "\x05          ", "           ", "A       TXT", "NAME    X Y",
                                     "NAME     X ", "N\xE5      x  "};
  for (std::string_view raw : stored) {
    ASSERT_EQ(raw.size(), 11u) << raw;
    Slot slot{};
    std::copy(raw.begin(), raw.end(), slot.begin());
    slot[11] = 0x20;
    EntrySlot entry(slot, FatType::fat16);
    ShortName spelt = entry.name();
    std::string_view name = spelt.view();
    EXPECT_EQ(entry.lastNameByte(), name.empty() ? '\0' : name.back()) << raw;
  }
}

}  // namespace
}  // namespace vorna::fat::test
