// The FAT volume under the disk: an image built in memory answers the probes,
// the file choice, text files and the drive listing as DOS on that disk did,
// in directory order; damage is told with the image and the DOS path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fat_drive_table.h"
#include "image_builder.h"
#include "platform/disk/disk.h"
#include "platform/disk/drive_lister.h"
#include "platform/os/file.h"
#include "platform/disk/text_file.h"
#include "platform/volume/fat/fat_volume.h"
#include "platform/volume/folder/folder_volume.h"
#include "support/tree.h"

namespace vorna {
namespace {

using Names = std::vector<std::string>;
using fat::test::FatBuilder;

class FatDrive : public FatDiskTest {
 protected:
  FatDrive() {
    makeDisk([this](FatBuilder& fat, const Folders& at) { build(fat, at); });
  }

  // The drive listing of C:, written whole and read back as the search reads
  // it: Windows holds the listing for deletion.
  std::string listingText() {
    std::string listing = tree_.path("vornachk.$$$");
    ListingResult result = listDrive(disk_->drives().volume('C'), 'C', listing);
    EXPECT_TRUE(result.complete);
    os::InputFile in;
    EXPECT_TRUE(in.open(listing));
    std::string text(std::size_t(in.size()), '\0');
    EXPECT_EQ(in.read(text.data(), text.size()), long(text.size()));
    return text;
  }

  void build(FatBuilder& fat, const Folders& at) {
    daxl_ = at.daxl;
    std::uint32_t uucp = at.uucp;
    fat.addFile(uucp, "ZETA.X", "U news zeta\r\n");
    fat.addFile(uucp, "ALPHA.X", "U news alpha\r\n", 0x20 | 0x02);  // hidden
    fat.addFile(uucp, "MID.X", "U news mid\r\n");
    std::uint32_t sub = fat.addDirectory(uucp, "SUB");
    fat.addFile(sub, "DEEP.X", "U news deep\r\n");
    std::uint32_t loop = fat.addDirectory(FatBuilder::kRoot, "LOOP");
    std::uint32_t bad = fat.addFile(loop, "BAD.X", std::string(1500, 'x'));
    fat.setFat(bad + 1, bad);  // the third cluster leads back to the first
    // Directories that DOS's search does not return, so "dir /s" never enters them.
    std::uint32_t system = fat.addDirectory(FatBuilder::kRoot, "SYSTEM", 0x10 | 0x04);
    fat.addFile(system, "IN.X", "U news system\r\n");
    std::uint32_t hidden = fat.addDirectory(FatBuilder::kRoot, "HIDDEN", 0x10 | 0x02);
    fat.addFile(hidden, "IN.X", "U news hidden\r\n");
  }

  Names search(std::string_view pattern, std::uint8_t mask) {
    Names names;
    for (std::string n = disk_->findFirst(pattern, mask); !n.empty(); n = disk_->findNext())
      names.push_back(n);
    return names;
  }

  std::uint32_t daxl_ = 0;
};

TEST_F(FatDrive, ProbesAndFilesReadTheImage) {
  EXPECT_TRUE(disk_->fileExists("vorna.ctl"));
  EXPECT_EQ(search("C:\\uucp\\*.x", 0), (Names{"ZETA.X", "MID.X"}));
  EXPECT_EQ(search("C:\\UUCP\\*.*", 0x16), (Names{"ZETA.X", "ALPHA.X", "MID.X", "SUB"}));
  EXPECT_EQ(disk_->attributeOf("\\UUCP\\ALPHA.X"), 0x22);
  EXPECT_EQ(disk_->attributeOf("\\UUCP\\SUB"), 0x10);
  TextFile file;
  ASSERT_TRUE(file.open(*disk_, "\\uucp\\sub\\deep.x"));
  EXPECT_EQ(file.readLine(), "U news deep");
  EXPECT_TRUE(told_.empty());
}

TEST_F(FatDrive, DamageIsToldAndTheFileReadsAsUnreadable) {
  TextFile file;
  ASSERT_TRUE(file.open(*disk_, "C:\\LOOP\\BAD.X"));
  while (!file.atEnd()) file.readLine();
  EXPECT_TRUE(file.volumeFailed());
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_TRUE(told_[0].starts_with("vornachk: cannot read C:\\LOOP\\BAD.X (image bbs.img): "))
      << told_[0];
  EXPECT_TRUE(notes_.anyCheckNotMade());
}

// By the entry's own attribute byte: neither a system nor a hidden
// directory is entered, though their files can be opened by name.
TEST_F(FatDrive, TheListingEntersNoSystemOrHiddenDirectory) {
  std::string text = listingText();
  EXPECT_EQ(text.find("Directory of C:\\SYSTEM"), std::string::npos) << text;
  EXPECT_EQ(text.find("Directory of C:\\HIDDEN"), std::string::npos) << text;
  TextFile file;
  EXPECT_TRUE(file.open(*disk_, "C:\\SYSTEM\\IN.X"));
}

TEST_F(FatDrive, TheListingIsInDirectoryOrder) {
  EXPECT_EQ(listingText(),
            "Directory of C:\\UUCP\r\n"
            "ZETA     X              13 01-01-01  12:00p\r\n"
            "MID      X              12 01-01-01  12:00p\r\n"
            "Directory of C:\\UUCP\\SUB\r\n"
            "DEEP     X              13 01-01-01  12:00p\r\n"
            "Directory of C:\\LOOP\r\n"
            "BAD      X           1,500 01-01-01  12:00p\r\n"
            "        4 file(s)          1,538 bytes\r\n");
}

}  // namespace
}  // namespace vorna
