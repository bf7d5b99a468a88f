// What reading a volume costs in reads of the image: a chain that is not
// followed costs no read of the FAT, a directory whose clusters follow one
// another is read in runs, not sector by sector, and a read that can be
// made only from the system's cache costs no second read.
#include <gtest/gtest.h>

#include <vector>

#include "image_builder.h"
#include "volume_reading.h"

namespace vorna::fat::test {
namespace {

// A source that keeps where each read began.
class RecordingSource final : public BlockSource {
 public:
  explicit RecordingSource(BlockSource& base) : base_(base) {}
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    reads.push_back(offset);
    return base_.readAt(offset, out);
  }
  std::uint64_t size() const override { return base_.size(); }

  std::vector<std::uint64_t> reads;

 private:
  BlockSource& base_;
};

// A source whose reads from the system's cache answer as `answer` says.
class CacheAnsweringSource final : public BlockSource {
 public:
  CacheAnsweringSource(BlockSource& base, CachedRead answer) : base_(base), answer_(answer) {}
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    ++plainReads;
    return base_.readAt(offset, out);
  }
  CachedRead readAtIfCached(std::uint64_t offset, std::span<std::uint8_t> out) override {
    ++cachedReads;
    if (answer_ == CachedRead::read && !base_.readAt(offset, out)) return CachedRead::unknown;
    return answer_;
  }
  std::uint64_t size() const override { return base_.size(); }

  int plainReads = 0;
  int cachedReads = 0;

 private:
  BlockSource& base_;
  CachedRead answer_;
};

class ReadingCost : public ::testing::TestWithParam<FatType> {};

std::size_t readsBelow(const std::vector<std::uint64_t>& reads, std::uint64_t end) {
  std::size_t n = 0;
  for (std::uint64_t at : reads) n += at < end;
  return n;
}

TEST_P(ReadingCost, AChainEndingInItsFirstClusterCostsNoReadOfTheFat) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(GetParam()));
  std::uint32_t spool = volume.addDirectory(FatBuilder::kRoot, "SPOOL");
  volume.addFile(spool, "GATE0001.X", "U news gate\n");
  RecordingSource source(image);
  MountResult mounted = FileSystem::mount(source);
  ASSERT_TRUE(mounted.fileSystem);
  const Geometry& g = mounted.fileSystem->geometry();
  std::uint64_t dataArea = g.firstDataSector * g.bytesPerSector;
  source.reads.clear();

  Listing listing = listDirectory(*mounted.fileSystem, spool);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(readFile(*mounted.fileSystem, listing.entries[0]).bytes, "U news gate\n");
  EXPECT_EQ(listing.status, Status::end);
  EXPECT_FALSE(source.reads.empty());
  EXPECT_EQ(readsBelow(source.reads, dataArea), 0u);
}

TEST_P(ReadingCost, ADirectoryInConsecutiveClustersIsReadInRuns) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(GetParam()));
  std::uint32_t spool = volume.addDirectory(FatBuilder::kRoot, "SPOOL");
  // Empty files take no cluster: the directory's 16 one-sector clusters
  // follow one another.
  constexpr int kFiles = 16 * 16 - 2;
  for (int i = 0; i < kFiles; ++i) volume.addFile(spool, "F" + std::to_string(i) + ".DAT", "");
  RecordingSource source(image);
  MountResult mounted = FileSystem::mount(source);
  ASSERT_TRUE(mounted.fileSystem);
  const Geometry& g = mounted.fileSystem->geometry();
  std::uint64_t dataArea = g.firstDataSector * g.bytesPerSector;
  source.reads.clear();

  Listing listing = listDirectory(*mounted.fileSystem, spool);
  EXPECT_EQ(listing.status, Status::end);
  EXPECT_EQ(listing.entries.size(), std::size_t(kFiles));
  std::size_t dataReads = source.reads.size() - readsBelow(source.reads, dataArea);
  EXPECT_LE(dataReads, 6u);  // 1, 2, 4, 8 sectors, and one more for the end
}

// While the image is all in the system's cache, each read is one call; the
// first read that is not, or that the source cannot make that way, ends the
// asking, and only the first says that the image is not all there.
TEST_P(ReadingCost, AReadFromTheSystemsCacheIsTheOnlyRead) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(GetParam()));
  std::uint32_t spool = volume.addDirectory(FatBuilder::kRoot, "SPOOL");
  for (int i = 0; i < 40; ++i) volume.addFile(spool, "F" + std::to_string(i) + ".X", "U a b\n");
  struct Case {
    CachedRead answer;
    bool uncached;
  };
  for (Case c : {Case{CachedRead::read, false}, Case{CachedRead::notCached, true},
                 Case{CachedRead::unknown, false}}) {
    CacheAnsweringSource source(image, c.answer);
    MountResult mounted = FileSystem::mount(source);
    ASSERT_TRUE(mounted.fileSystem);
    int before = source.plainReads + source.cachedReads;
    Listing listing = listDirectory(*mounted.fileSystem, spool);
    EXPECT_EQ(listing.entries.size(), 40u);
    int reads = source.plainReads + source.cachedReads - before;
    EXPECT_GT(reads, 1);
    EXPECT_EQ(mounted.fileSystem->sawUncachedRead(), c.uncached);
    if (c.answer == CachedRead::read) {
      EXPECT_EQ(source.plainReads, 1);  // the boot sector's, before the cache
    } else {
      EXPECT_EQ(source.cachedReads, 1);  // the first read asks, and no read after it
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, ReadingCost,
                         ::testing::Values(FatType::fat12, FatType::fat16, FatType::fat32),
                         [](const ::testing::TestParamInfo<FatType>& info) {
                           return info.param == FatType::fat12   ? "Fat12"
                                  : info.param == FatType::fat16 ? "Fat16"
                                                                 : "Fat32";
                         });

}  // namespace
}  // namespace vorna::fat::test
