// The X files the walk has listed are looked up and opened without a read of
// their directories, and the table gives what a scan of the directory would:
// the first entry of a name, whatever came after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image_builder.h"
#include "watched_source.h"
#include "platform/disk/drive_lister.h"
#include "platform/volume/fat/fat_volume.h"
#include "platform/volume/fat/listed_files.h"
#include "support/fat_drive_table.h"
#include "support/tree.h"

namespace vorna {
namespace {

using fat::test::FatBuilder;

fat::EntrySlot slotNamed(std::string_view name, std::uint32_t cluster) {
  fat::test::Slot slot = fat::test::slotOf(name, 0x20, cluster, 13);
  return fat::EntrySlot(std::span<const std::uint8_t, 32>(slot), fat::FatType::fat32);
}

TEST(ListedFiles, FindsEachListedFileByItsDirectoryAndName) {
  ListedFiles files;
  constexpr std::uint32_t kFiles = 500;
  for (std::uint32_t n = 0; n < kFiles; ++n)
    files.remember(100 + n % 250, slotNamed("F" + std::to_string(n) + ".X", 1000 + n).view());
  for (std::uint32_t n = 0; n < kFiles; ++n) {
    auto found = files.find(100 + n % 250, "F" + std::to_string(n) + ".X");
    ASSERT_TRUE(found) << n;
    EXPECT_EQ(found->firstCluster(), 1000 + n);
  }
  EXPECT_FALSE(files.find(101, "F0.X"));             // another directory
  EXPECT_FALSE(files.find(100, "F0.XX"));
  EXPECT_FALSE(files.find(100, std::string("F0.X\0", 5)));
}

// A second entry of a name in one directory (a damaged one) never hides the
// first, even once the table is full.
TEST(ListedFiles, KeepsTheFirstEntryOfAName) {
  ListedFiles files;
  files.remember(7, slotNamed("GATE.X", 5).view());
  for (std::uint32_t n = 0; n < 2 * ListedFiles::kPlaces; ++n)
    files.remember(8, slotNamed("F" + std::to_string(n) + ".X", 2000 + n).view());
  files.remember(7, slotNamed("GATE.X", 9).view());
  auto found = files.find(7, "GATE.X");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->firstCluster(), 5u);
}

// SPOOL's X file is opened after 300 more directories have passed through
// the cache: only the file's own cluster is read.
TEST(ListedFiles, AnXFileListedIsOpenedWithoutAReadOfItsDirectory) {
  auto image = std::make_unique<fat::test::SparseImage>();
  FatBuilder fat(*image, 0, fat::test::FatLayout{});
  image->resize(fat.volumeBytes());
  std::uint32_t spool = fat.addDirectory(FatBuilder::kRoot, "SPOOL");
  std::uint32_t x = fat.addFile(spool, "GATE0001.X", "U news gate\r\n");
  std::uint32_t more = fat.addDirectory(FatBuilder::kRoot, "MORE");
  for (int i = 0; i < 300; ++i) fat.addDirectory(more, "D" + std::to_string(i));

  auto source = std::make_unique<fat::test::WatchedSource>(*image);
  fat::test::WatchedSource& watched = *source;
  auto volume = fatVolumeThrough(std::move(image), std::move(source));
  ASSERT_TRUE(volume);
  test::TempTree tree;
  ASSERT_TRUE(listDrive(*volume, 'C', tree.path("vornachk.$$$"), 1).complete);

  watched.reads.clear();
  std::vector<std::string> path = {"SPOOL"};
  ASSERT_TRUE(volume->lookUp(path, "GATE0001.X"));
  auto file = volume->open(path, "GATE0001.X");
  ASSERT_TRUE(file);
  std::string bytes(13, '\0');
  EXPECT_EQ(file->readAt(0, bytes.data(), bytes.size()), 13);
  EXPECT_EQ(bytes, "U news gate\r\n");
  EXPECT_EQ(watched.reads, std::vector<std::uint64_t>{fat.clusterOffset(x)});
}

}  // namespace
}  // namespace vorna
