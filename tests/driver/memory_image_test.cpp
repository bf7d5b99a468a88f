// The whole program on a disk image built in memory (no tools, so this runs
// under Wine too, where a VORNACHK_DRIVE_<L> naming an image makes that
// letter the image's volume in place of the real drive): the same board as
// a tree and as an image gives the same report, its X files found directly
// and by the drive listing, with the log in the host directory the run was
// started in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "image_builder.h"
#include "support/checker_run.h"

namespace vorna::test {
namespace {

using fat::test::FatBuilder;
using fat::test::SparseImage;

// The good set-up (writeGoodSetup), its X file in `spool`, below UUCP.
void writeBoard(const TempTree& tree, const std::string& spool) {
  tree.writeFile("DAXL/VORNA.CTL", dosText(goodControlLines()));
  tree.writeFile("DAXL/USERLOG.BBS", "users");
  tree.makeDir("UUCP/SPOOL");
  tree.writeFile("UUCP/" + spool + "/X0001.X", "U news gate\nC rmail someone\n");
  tree.makeDir("UUCP/OUT");
  tree.makeDir("VORNA/ENCL");
  tree.writeFile("VORNA/README.TXT", "the gateway's own directory");
}

// The same board as a FAT16 image, its entries in name order.
std::string boardImage(const std::string& spool) {
  SparseImage image;
  FatBuilder volume(image, 0, {fat::FatType::fat16, 5000, 1, 512, 512});
  std::uint32_t daxl = volume.addDirectory(FatBuilder::kRoot, "DAXL");
  volume.addFile(daxl, "USERLOG.BBS", "users");
  volume.addFile(daxl, "VORNA.CTL", dosText(goodControlLines()));
  std::uint32_t uucp = volume.addDirectory(FatBuilder::kRoot, "UUCP");
  std::uint32_t in = spool == "IN" ? volume.addDirectory(uucp, "IN") : 0;
  volume.addDirectory(uucp, "OUT");
  std::uint32_t spoolDirectory = volume.addDirectory(uucp, "SPOOL");
  volume.addFile(spool == "IN" ? in : spoolDirectory, "X0001.X", "U news gate\nC rmail someone\n");
  std::uint32_t vorna = volume.addDirectory(FatBuilder::kRoot, "VORNA");
  volume.addDirectory(vorna, "ENCL");
  volume.addFile(vorna, "README.TXT", "the gateway's own directory");
  std::vector<std::uint8_t> bytes = image.flat();
  return std::string(bytes.begin(), bytes.end());
}

TEST(MemoryImage, GivesTheSameRunAsTheTree) {
  for (const std::string spool : {"SPOOL", "IN"}) {
    SCOPED_TRACE(spool);
    TempTree tree;
    writeBoard(tree, spool);
    CheckerRun onTree = runChecker(tree);
    ASSERT_EQ(onTree.exitCode, 0) << onTree.console;

    TempTree place;
    place.makeDir("run");
    place.writeFile("bbs.img", boardImage(spool));
    RunOptions options;
    options.mapDriveC = false;
    options.cwd = "run";
    options.env = {{"VORNACHK_DRIVE_C", place.path("bbs.img")}, {"VORNACHK_CWD", "C:\\DAXL"}};
    CheckerRun onImage = runChecker(place, options);
    EXPECT_EQ(onImage.console, onTree.console);
    EXPECT_EQ(onImage.log, onTree.log);
    EXPECT_EQ(onImage.exitCode, 0);
    EXPECT_FALSE(place.exists("run/vornachk.$$$"));
  }
}

}  // namespace
}  // namespace vorna::test
