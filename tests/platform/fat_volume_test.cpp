// The FAT volume behind the seam, over images built in memory (no tools, so
// these run under Wine too): searches in directory order by the shared
// pattern rule and mask, look-ups by the stored name, files along their
// chains, the drive listing by the shared rule, the stored date and time,
// and damage told with the image's name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image_builder.h"
#include "platform/disk.h"
#include "platform/dos/dos_attributes.h"
#include "platform/drive_lister.h"
#include "platform/text_file.h"
#include "platform/volume/fat/fat_volume.h"

namespace vorna {
namespace {

using Names = std::vector<std::string>;
using fat::test::FatBuilder;
using fat::test::SparseImage;
using fat::test::slotOf;

constexpr fat::test::FatLayout kFat16{fat::FatType::fat16, 5000, 1, 512, 512};

std::unique_ptr<FatVolume> mounted(SparseImage image) {
  OpenedImage opened =
      FatVolume::open("test.img", std::make_unique<SparseImage>(std::move(image)), 0, {});
  EXPECT_EQ(opened.problem, "");
  return std::move(opened.volume);
}

Names namesOf(EntrySearch& search) {
  Names names;
  while (auto entry = search.next()) names.push_back(entry->name);
  return names;
}

// A board: DAXL\VORNA.CTL; UUCP\SPOOL with X files in an order of their own,
// one hidden, one system; a hidden directory with an X file.
SparseImage board() {
  SparseImage image;
  FatBuilder volume(image, 0, kFat16);
  std::uint32_t daxl = volume.addDirectory(FatBuilder::kRoot, "DAXL");
  volume.addFile(daxl, "VORNA.CTL", "HOST: gate\r\nUUCPIN: C:\\UUCP\\SPOOL\r\n");
  std::uint32_t uucp = volume.addDirectory(FatBuilder::kRoot, "UUCP");
  std::uint32_t spool = volume.addDirectory(uucp, "SPOOL");
  volume.addFile(spool, "ZETA.X", "U news zeta\r\n");
  volume.addFile(spool, "ALPHA.X", "U news alpha\r\n", 0x22);
  volume.addFile(spool, "SYS.X", "U news sys\r\n", 0x24);
  volume.addFile(spool, "MID.X", "U news mid\r\n", 0x21);
  volume.addFile(spool, "NOTE.TXT", "not an X file");
  std::uint32_t hidden = volume.addDirectory(uucp, "HIDDEN", 0x12);
  volume.addFile(hidden, "INSIDE.X", "U news inside\r\n");
  return image;
}

TEST(FatVolume, SearchesInDirectoryOrderByThePatternRuleAndTheMask) {
  auto volume = mounted(board());
  const std::vector<std::string> spool{"UUCP", "SPOOL"};
  EXPECT_EQ(namesOf(*volume->search(spool, "*.x", 0)), (Names{"ZETA.X", "MID.X"}));
  EXPECT_EQ(namesOf(*volume->search(spool, "*.X", kAttrHidden | kAttrSystem)),
            (Names{"ZETA.X", "ALPHA.X", "SYS.X", "MID.X"}));
  EXPECT_EQ(namesOf(*volume->search(spool, "?ETA.*", 0)), (Names{"ZETA.X"}));
  EXPECT_EQ(namesOf(*volume->search({}, "*.*", kAttrDirectory)), (Names{"DAXL", "UUCP"}));
  EXPECT_EQ(namesOf(*volume->search(std::vector<std::string>{"UUCP"}, "*.*", 0)), Names{});
  EXPECT_EQ(namesOf(*volume->search(std::vector<std::string>{"NONE"}, "*.*", 0)), Names{});
  EXPECT_EQ(namesOf(*volume->search({}, "*.*", kAttrVolume)), Names{});
}

TEST(FatVolume, LooksUpAndOpensByTheStoredName) {
  auto volume = mounted(board());
  const std::vector<std::string> spool{"UUCP", "SPOOL"};
  std::optional<VolumeFailure> failure;
  auto alpha = volume->lookUp(spool, "ALPHA.X", failure);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->attributes, 0x22);
  EXPECT_EQ(alpha->size, 14u);
  EXPECT_FALSE(volume->lookUp(spool, "alpha.x", failure));
  EXPECT_FALSE(volume->open(std::vector<std::string>{"UUCP"}, "SPOOL", failure));
  auto file = volume->open(spool, "MID.X", failure);
  ASSERT_TRUE(file);
  char bytes[64];
  ASSERT_EQ(file->readAt(2, bytes, sizeof bytes), 10);
  EXPECT_EQ(std::string(bytes, 10), "news mid\r\n");
  EXPECT_EQ(failure, std::nullopt);
}

TEST(FatVolume, ShowsTheStoredDateAndTime) {
  auto volume = mounted(board());
  std::optional<VolumeFailure> failure;
  auto entry = volume->lookUp(std::vector<std::string>{"DAXL"}, "VORNA.CTL", failure);
  ASSERT_TRUE(entry);
  ListingStamp stamp = volume->stampOf(entry->modified);  // 0x2A21, 0x6000 as built
  EXPECT_EQ(stamp.year, 2001);
  EXPECT_EQ(stamp.month, 1);
  EXPECT_EQ(stamp.day, 1);
  EXPECT_EQ(stamp.hour, 12);
  EXPECT_EQ(stamp.minute, 0);
}

// The probes and the text files through the disk, as a run asks them.
TEST(FatVolume, AnswersTheDisksQuestions) {
  DriveTable table;
  for (auto& slot : table.volumes) {
    SparseImage empty;
    FatBuilder(empty, 0, kFat16);
    slot = mounted(std::move(empty));
  }
  table.volumes['C' - 'A'] = mounted(board());
  table.mapped['C' - 'A'] = true;
  table.current = {'C', {"DAXL"}};
  std::vector<std::string> told;
  PortNotes notes([&](std::string_view line) { told.emplace_back(line); });
  Disk disk(std::move(table), notes);
  EXPECT_TRUE(disk.fileExists("vorna.ctl"));
  EXPECT_TRUE(disk.entryExists("c:\\uucp\\spool"));
  EXPECT_EQ(disk.attributeOf("C:\\UUCP\\HIDDEN"), 0x12);
  EXPECT_EQ(disk.findFirst("\\uucp\\spool\\*.x", 0), "ZETA.X");
  EXPECT_EQ(disk.findNext(), "MID.X");
  EXPECT_EQ(disk.findNext(), "");
  TextFile file;
  ASSERT_TRUE(file.open(disk, "VORNA.CTL"));
  EXPECT_EQ(file.readLine(), "HOST: gate");
  EXPECT_EQ(told, Names{});
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(FatVolume, ListsTheDriveInDirectoryOrderByTheListingsRule) {
  auto volume = mounted(board());
  auto path = std::filesystem::temp_directory_path() / "fat_volume_test.$$$";
  ListingResult result = listDrive(*volume, 'C', path.string());
  std::string listing = readAll(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(result.complete) << result.notMade;
  ListingStamp stamp = volume->stampOf((0x2A21 << 16) | 0x6000);
  std::string expected = listingHeaderLine("C:\\UUCP\\SPOOL") + "\r\n" +
                         listingEntryLine("ZETA.X", 13, stamp) + "\r\n" +
                         listingEntryLine("MID.X", 12, stamp) + "\r\n" +
                         listingSummaryLine(2, 25) + "\r\n";
  EXPECT_EQ(listing, expected);
}

// A directory of 30 files over two clusters whose chain comes back to its
// first: the search reads what stands before the loop, then says where.
TEST(FatVolume, TellsDamageWithTheImagesName) {
  SparseImage image;
  FatBuilder builder(image, 0, kFat16);
  std::uint32_t looped = builder.addDirectory(FatBuilder::kRoot, "LOOP");
  // Empty files take no cluster, so the directory's second is the next one.
  for (int i = 0; i < 30; ++i) builder.addFile(looped, "F" + std::to_string(i) + ".DAT", "");
  builder.setFat(looped + 1, looped);
  std::uint32_t sub = builder.addDirectory(FatBuilder::kRoot, "SUB");
  builder.addSlot(sub, slotOf("UP", 0x10, sub, 0));  // a directory that holds itself
  builder.addSlot(FatBuilder::kRoot, slotOf("SHORT.X", 0x20, builder.allocate(1)[0], 5000));
  auto volume = mounted(std::move(image));

  auto search = volume->search(std::vector<std::string>{"LOOP"}, "*.*", 0);
  EXPECT_EQ(namesOf(*search).size(), 30u);
  auto failure = search->takeFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->where, "image test.img");
  EXPECT_EQ(failure->why.rfind("the image is damaged: ", 0), 0u) << failure->why;

  auto inside = volume->search(std::vector<std::string>{"SUB", "UP"}, "*.*", 0);
  EXPECT_EQ(namesOf(*inside), Names{});
  EXPECT_TRUE(inside->takeFailure());

  std::optional<VolumeFailure> openFailure;
  auto file = volume->open({}, "SHORT.X", openFailure);
  ASSERT_TRUE(file);
  std::vector<char> bytes(5000);
  EXPECT_EQ(file->readAt(0, bytes.data(), bytes.size()), -1);
  auto readFailure = file->takeFailure();
  ASSERT_TRUE(readFailure);
  EXPECT_EQ(readFailure->where, "image test.img");
}

}  // namespace
}  // namespace vorna
