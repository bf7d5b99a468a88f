// The boot sector's values are checked before any is used, and the FAT type
// follows from the count of clusters alone.
#include <gtest/gtest.h>

#include "fat_printers.h"
#include "image_builder.h"
#include "volume_reading.h"

namespace vorna::fat::test {
namespace {

// Lays out FAT volumes in a sparse image, mounts them and compares what the reader reports with
// what was built. Each parameterised test takes a table row, overwrites boot sector bytes once the
// builder is constructed, and only then mounts. Sound volumes must also list their root and give a
// file's bytes back; unsound ones must yield no file system and a problem text holding the
// expected phrase.
struct TypeCase {
  std::uint32_t clusters;
  FatType type;
};

// googletest finds this by argument-dependent lookup, so it must stay in TypeCase's namespace;
// without it a failure prints raw bytes.
void PrintTo(const TypeCase& c, std::ostream* out) {
  *out << c.clusters << " clusters";
}

class FatTypeByClusterCount : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FatTypeByClusterCount, NotByTheLabel) {
  SparseImage image;
  FatBuilder volume(image, 0, {GetParam().type, GetParam().clusters, 1, 512, 512});
  // The label says otherwise; DOS does not read it, nor does the reader.
  image.write(GetParam().type == FatType::fat32 ? 82 : 54, "FAT16   ");
  // Data clusters are numbered from 2, so the last is the count plus 1: 4085 clusters end at 4086.
  // Reading the file back shows that the highest cluster is still inside the volume.
  volume.addFile(FatBuilder::kRoot, "LAST.TXT", "x", 0x20, {GetParam().clusters + 1});
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem) << mounted.problem;
  EXPECT_EQ(mounted.fileSystem->geometry().type, GetParam().type);
  EXPECT_EQ(mounted.fileSystem->geometry().clusterCount, GetParam().clusters);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 1u) << root.problem;
  EXPECT_EQ(readFile(*mounted.fileSystem, root.entries[0]).bytes, "x");
}

// Each limit is tested from both sides: 4085 is the first FAT16 count and 65525 the first FAT32
// one.
INSTANTIATE_TEST_SUITE_P(Boundaries, FatTypeByClusterCount,
                         ::testing::Values(TypeCase{1, FatType::fat12},
                                           TypeCase{4084, FatType::fat12},
                                           TypeCase{4085, FatType::fat16},
                                           TypeCase{65524, FatType::fat16},
                                           TypeCase{65525, FatType::fat32}));

struct UnsoundCase {
  // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  std::size_t at;
  std::string_view bytes;
  const char* problem;
};

void PrintTo(const UnsoundCase& c, std::ostream* out) { *out << c.name; }

class UnsoundBootSector : public ::testing::TestWithParam<UnsoundCase> {};

TEST_P(UnsoundBootSector, IsRefusedBeforeAnyValueIsUsed) {
  SparseImage image;
  // A sound volume to start from, so the row's bytes are its one fault.
  FatBuilder volume(image, 0, {FatType::fat12, 2847, 1, 512, 224});
  image.write(GetParam().at, GetParam().bytes);
  MountResult mounted = FileSystem::mount(image);
  EXPECT_EQ(mounted.fileSystem, nullptr);
  // The phrase matters as much as the refusal: it shows that the intended check fired, not another
  // one.
  EXPECT_NE(mounted.problem.find(GetParam().problem), std::string::npos) << mounted.problem;
}

using std::string_view;
// Values are little-endian: 01 02 reads as 0x0201, 513, and 41 0B as 2881 sectors. Bytes with a
// zero need the explicit length, since a plain literal would end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Fields, UnsoundBootSector,
    ::testing::Values(
        UnsoundCase{"ZeroSectorSize", 11, string_view("\0\0", 2), "sector size 0"},
        UnsoundCase{"OddSectorSize", 11, string_view("\x01\x02", 2), "sector size 513"},
        UnsoundCase{"SectorSize8192", 11, string_view("\0\x20", 2), "sector size 8192"},
        UnsoundCase{"SectorSize256", 11, string_view("\0\x01", 2), "sector size 256"},
        UnsoundCase{"ZeroSectorsPerCluster", 13, string_view("\0", 1), "sectors per cluster 0"},
        UnsoundCase{"ThreeSectorsPerCluster", 13, "\x03", "sectors per cluster 3"},
        UnsoundCase{"NoReservedSector", 14, string_view("\0\0", 2), "no reserved sectors"},
        UnsoundCase{"NoFat", 16, string_view("\0", 1), "no FAT"},
        // Both sizes of the FAT zero (the 32-bit one is read when the 16-bit one is).
        UnsoundCase{"FatWithoutSectors", 22, string_view("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 18),
                    "FAT has no sectors"},
        UnsoundCase{"NoSectors", 19, string_view("\0\0", 2), "no sectors"},
        UnsoundCase{"FatsFillTheVolume", 22, string_view("\xFF\x0F", 2), "fill the volume"},
        // One sector short of its clusters (9 sectors needed), though the
        // two copies together would hold them: the bound is for one copy.
        UnsoundCase{"FatTooSmall", 22, string_view("\x08\0", 2), "too small for its clusters"},
        UnsoundCase{"LongerThanTheFile", 19, string_view("\x41\x0B", 2), "shorter than its volume"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnsoundBootSector, Fat32RootClusterOutsideTheVolume) {
  SparseImage image;
  FatBuilder volume(image, 0, {FatType::fat32, 66000, 1, 512, 0});
  // 66000 clusters are numbered 2 to 66001, so 66002 is the first one outside.
  image.put32(44, 66002);
  MountResult mounted = FileSystem::mount(image);
  EXPECT_EQ(mounted.fileSystem, nullptr);
  EXPECT_NE(mounted.problem.find("root directory cluster 66002"), std::string::npos);
}

TEST(BootSector, LargerSectorsAndClusters) {
  SparseImage image;
  FatBuilder volume(image, 0, {FatType::fat16, 9000, 4, 4096, 512});
  std::string big(40000, 'b');
  // 40000 bytes take three clusters of 16384, and the reads of 5000 below straddle both sector and
  // cluster boundaries.
  volume.addFile(FatBuilder::kRoot, "BIG.DAT", big);
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem) << mounted.problem;
  EXPECT_EQ(mounted.fileSystem->geometry().bytesPerCluster(), 16384u);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 1u);
  EXPECT_EQ(readFile(*mounted.fileSystem, root.entries[0], 5000).bytes, big);
}

}  // namespace
}  // namespace vorna::fat::test
