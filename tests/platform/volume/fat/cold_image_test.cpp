// An image that is not all in the system's cache: once the listing's walk
// has met as much (fat::SectorCache::kUncachedReads reads), it names to the
// system, as soon as it knows them, the first sector of each subdirectory it
// will enter and the first cluster of each X file it lists, so that the disk
// is asked for many at once; on an image that is all there, it names
// nothing. Either way the walk is one thread.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "image_builder.h"
#include "watched_source.h"
#include "platform/disk/drive_lister.h"
#include "platform/volume/fat/fat_volume.h"
#include "support/fat_drive_table.h"
#include "support/tree.h"

namespace vorna {
namespace {

using fat::test::FatBuilder;

struct Walked {
  std::set<std::uint64_t> advised;
  std::set<std::uint64_t> named;  // what the walk names once it knows the image is not in memory
};

// The root's ten directories, far enough apart that each is a read of its
// own, are entered before the walk knows; SPOOL, in the last of them, and
// its X file after.
Walked walkImage(fat::CachedRead answer) {
  auto image = std::make_unique<fat::test::SparseImage>();
  FatBuilder fat(*image, 0, fat::test::FatLayout{});
  image->resize(fat.volumeBytes());
  Walked walked;
  std::uint32_t last = 0;
  for (int i = 0; i < 10; ++i) {
    last = fat.addDirectory(FatBuilder::kRoot, "D" + std::to_string(i));
    fat.allocate(200);
  }
  std::uint32_t spool = fat.addDirectory(last, "SPOOL");
  std::uint32_t x = fat.addFile(spool, "GATE0001.X", "U news gate\r\n");
  walked.named = {fat.clusterOffset(spool), fat.clusterOffset(x)};

  auto source = std::make_unique<fat::test::WatchedSource>(*image, answer);
  const fat::test::WatchedSource& watched = *source;
  auto volume = fatVolumeThrough(std::move(image), std::move(source));
  if (!volume) return walked;
  test::TempTree tree;
  EXPECT_TRUE(listDrive(*volume, 'C', tree.path("vornachk.$$$"), 1).complete);
  walked.advised = watched.advised;
  return walked;
}

TEST(ColdImage, TheWalkNamesTheSectorsItWillReadNext) {
  Walked walked = walkImage(fat::CachedRead::notCached);
  EXPECT_EQ(walked.advised, walked.named);
}

TEST(ColdImage, AnImageAllInTheSystemsCacheIsNamedNothing) {
  EXPECT_TRUE(walkImage(fat::CachedRead::read).advised.empty());
  EXPECT_TRUE(walkImage(fat::CachedRead::unknown).advised.empty());
}

}  // namespace
}  // namespace vorna
