// What reading a volume costs in reads of the image: a chain that is not
// followed costs no read of the FAT, a directory whose clusters follow one
// another is read in runs, not sector by sector, and a read that can be
// made only from the system's cache costs no second read.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "image_builder.h"
#include "volume_reading.h"
#include "watched_source.h"

namespace vorna::fat::test {
namespace {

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
  WatchedSource source(image);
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
  WatchedSource source(image);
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

// While the image is all in the system's cache, each read is one call. The
// first kUncachedReads reads ask for the bytes at hand, then fewer; the
// asking ends when the source cannot tell, or once kUncachedReads reads
// found their bytes away: then the image is taken to be not in memory.
TEST_P(ReadingCost, AReadFromTheSystemsCacheIsTheOnlyRead) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(GetParam()));
  // Far enough apart that each directory is a read of its own.
  std::vector<std::uint32_t> directories;
  for (int i = 0; i < 10; ++i) {
    directories.push_back(volume.addDirectory(FatBuilder::kRoot, "D" + std::to_string(i)));
    volume.addFile(directories.back(), "GATE.X", "U a b\n");
    volume.allocate(200);
  }
  struct Case {
    CachedRead answer;
    int cachedReads;
    int readTwice;  // the sectors that were asked for and read again
    bool notInMemory;
  };
  for (Case c : {Case{CachedRead::read, 8, 0, false}, Case{CachedRead::notCached, 8, 8, true},
                 Case{CachedRead::unknown, 1, 1, false}}) {
    WatchedSource source(image, c.answer);
    MountResult mounted = FileSystem::mount(source);
    ASSERT_TRUE(mounted.fileSystem);
    for (std::uint32_t d : directories)
      EXPECT_EQ(listDirectory(*mounted.fileSystem, d).entries.size(), 1u);
    EXPECT_EQ(source.cachedReads, c.cachedReads);
    std::set<std::uint64_t> distinct(source.reads.begin(), source.reads.end());
    EXPECT_GT(distinct.size(), 10u);
    EXPECT_EQ(source.reads.size() - distinct.size(), std::size_t(c.readTwice));
    EXPECT_EQ(mounted.fileSystem->imageNotInMemory(), c.notInMemory);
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
