// An image that is not all in the system's cache: once the listing's walk
// has met as much (fat::SectorCache::kUncachedReads reads), it names to the
// system, as soon as it knows them, the first sector of each subdirectory it
// will enter and the first cluster of each X file it lists, so that the disk
// is asked for many at once; on an image that is all there, it names
// nothing. Either way the walk is one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "image_builder.h"
#include "platform/disk/drive_lister.h"
#include "platform/volume/fat/fat_volume.h"
#include "support/fat_drive_table.h"
#include "support/tree.h"

namespace vorna {
namespace {

using fat::test::FatBuilder;

// Reads from the system's cache answer as `answer` says; the advice is kept.
class AdvisedSource final : public fat::BlockSource {
 public:
  AdvisedSource(fat::BlockSource& base, fat::CachedRead answer) : base_(base), answer_(answer) {}
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    return base_.readAt(offset, out);
  }
  fat::CachedRead readAtIfCached(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (answer_ == fat::CachedRead::read && !base_.readAt(offset, out))
      return fat::CachedRead::unknown;
    return answer_;
  }
  void adviseWillRead(std::uint64_t offset, std::uint64_t) override { advised->insert(offset); }
  std::uint64_t size() const override { return base_.size(); }

  std::shared_ptr<std::set<std::uint64_t>> advised = std::make_shared<std::set<std::uint64_t>>();

 private:
  fat::BlockSource& base_;
  fat::CachedRead answer_;
};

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

  auto source = std::make_unique<AdvisedSource>(*image, answer);
  auto advised = source->advised;
  auto volume = fatVolumeThrough(std::move(image), std::move(source));
  if (!volume) return walked;
  test::TempTree tree;
  EXPECT_TRUE(listDrive(*volume, 'C', tree.path("vornachk.$$$"), 1).complete);
  walked.advised = *advised;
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
