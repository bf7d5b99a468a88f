// What reading a volume costs in reads of the image: a chain that is not
// followed costs no read of the FAT, and a directory whose clusters follow
// one another is read in runs, not sector by sector.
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

INSTANTIATE_TEST_SUITE_P(Types, ReadingCost,
                         ::testing::Values(FatType::fat12, FatType::fat16, FatType::fat32),
                         [](const ::testing::TestParamInfo<FatType>& info) {
                           return info.param == FatType::fat12   ? "Fat12"
                                  : info.param == FatType::fat16 ? "Fat16"
                                                                 : "Fat32";
                         });

}  // namespace
}  // namespace vorna::fat::test
