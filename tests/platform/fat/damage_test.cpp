// Files read up to their size along their chains, and damage met on the
// way reported as damage: never a crash, a hang, or bytes made up.
#include <gtest/gtest.h>

#include <set>

#include "fat_printers.h"
#include "image_builder.h"
#include "volume_reading.h"

namespace vorna::fat::test {
namespace {

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7 + i / 512) % 26);
  return bytes;
}

class Files : public ::testing::TestWithParam<FatType> {};

TEST_P(Files, FragmentedFileReadsWholeInAnyPieces) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(GetParam()));
  // Out of order and straddling FAT12's sector boundaries (entries 341, 682).
  std::vector<std::uint32_t> clusters = {340, 341, 342, 30, 682, 683, 100, 1000, 31};
  std::string bytes = pattern(clusters.size() * 512 - 100);
  volume.addFile(FatBuilder::kRoot, "FRAG.BIN", bytes, 0x20, clusters);
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 1u);
  for (std::size_t piece : {1u, 100u, 512u, 513u, 4096u, 100000u}) {
    Contents contents = readFile(*mounted.fileSystem, root.entries[0], piece);
    EXPECT_EQ(contents.status, Status::ok) << contents.problem;
    EXPECT_EQ(contents.bytes, bytes) << "pieces of " << piece;
  }
  // Reads at any offset, backwards too.
  FileReader reader = mounted.fileSystem->openFile(root.entries[0]);
  for (std::uint64_t offset : {4000u, 10u, 2047u, 600u, 4507u, 4508u, 9999u}) {
    std::vector<std::uint8_t> buffer(30);
    std::size_t got = 0;
    ASSERT_EQ(reader.read(offset, buffer, got), Status::ok);
    std::string expected = offset < bytes.size() ? bytes.substr(offset, 30) : "";
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + std::ptrdiff_t(got)), expected) << offset;
  }
}

TEST(Files, Fat32KeepsTheTopFourBitsOfAnEntryForItself) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(FatType::fat32));
  std::string bytes = pattern(3 * 512);
  std::uint32_t first = volume.addFile(FatBuilder::kRoot, "TOP.BIN", bytes);
  volume.setFat(first, 0xF0000000 | (first + 1));
  volume.setFat(first + 1, 0x50000000 | (first + 2));
  volume.setFat(first + 2, 0xAFFFFFFF);  // the last cluster, whatever the top bits say
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 1u);
  Contents contents = readFile(*mounted.fileSystem, root.entries[0]);
  EXPECT_EQ(contents.status, Status::ok) << contents.problem;
  EXPECT_EQ(contents.bytes, bytes);
}

INSTANTIATE_TEST_SUITE_P(Types, Files,
                         ::testing::Values(FatType::fat12, FatType::fat16, FatType::fat32));

// A volume with a file or directory whose chain the case then damages.
struct DamageCase {
  const char* name;
  // Given the builder and the first cluster of a 3-cluster file (or
  // directory), damages it.
  void (*damage)(FatBuilder& volume, std::uint32_t first, std::uint32_t clusters);
  const char* problem;
  // Whether a file of the chain's three clusters meets it: damage past the
  // clusters that its size takes is never met, as DOS never met it.
  bool fileMeetsIt = true;
};

// A loop that closes after the last cluster of a three-cluster file.
void loopBack(FatBuilder& v, std::uint32_t first, std::uint32_t) { v.setFat(first + 2, first); }
void shortLoop(FatBuilder& v, std::uint32_t first, std::uint32_t) { v.setFat(first + 1, first); }
void loopOnItself(FatBuilder& v, std::uint32_t first, std::uint32_t) { v.setFat(first + 1, first + 1); }
void beyond(FatBuilder& v, std::uint32_t first, std::uint32_t clusters) {
  v.setFat(first + 1, clusters + 2);
}
void free(FatBuilder& v, std::uint32_t first, std::uint32_t) { v.setFat(first + 1, 0); }
void cutShort(FatBuilder& v, std::uint32_t first, std::uint32_t) {
  v.setFat(first + 1, v.endOfChain());
}

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedChains : public ::testing::TestWithParam<std::tuple<FatType, DamageCase>> {};

TEST_P(DamagedChains, MakeTheFileDamaged) {
  auto [type, c] = GetParam();
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(type));
  std::uint32_t first = volume.addFile(FatBuilder::kRoot, "BAD.DAT", pattern(3 * 512));
  c.damage(volume, first, smallLayoutOf(type).clusters);
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 1u);
  Contents contents = readFile(*mounted.fileSystem, root.entries[0]);
  if (!c.fileMeetsIt) {
    EXPECT_EQ(contents.status, Status::ok) << contents.problem;
    EXPECT_EQ(contents.bytes, pattern(3 * 512));
    return;
  }
  EXPECT_EQ(contents.status, Status::damaged);
  EXPECT_NE(contents.problem.find(c.problem), std::string::npos) << contents.problem;
  // Bytes before the damage are the file's own; none come round again.
  EXPECT_LT(contents.bytes.size(), 3u * 512);
  EXPECT_EQ(contents.bytes, pattern(3 * 512).substr(0, contents.bytes.size()));
}

TEST_P(DamagedChains, MakeTheDirectoryDamagedWithNoEntryTwice) {
  auto [type, c] = GetParam();
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(type));
  std::uint32_t dir = volume.addDirectory(FatBuilder::kRoot, "DIR");
  for (int i = 0; i < 46; ++i) volume.addFile(dir, "E" + std::to_string(i), "");  // 3 clusters
  c.damage(volume, dir, smallLayoutOf(type).clusters);
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  std::uint32_t ancestors[] = {0};
  Listing listing = listDirectory(*mounted.fileSystem, dir, ancestors);
  if (c.damage == cutShort) {  // a directory has no size: a shorter chain is a shorter directory
    EXPECT_EQ(listing.status, Status::end);
    EXPECT_EQ(listing.entries.size(), 30u);
    return;
  }
  EXPECT_EQ(listing.status, Status::damaged);
  EXPECT_NE(listing.problem.find(c.problem), std::string::npos) << listing.problem;
  std::set<std::string> names;
  for (const Entry& e : listing.entries) EXPECT_TRUE(names.insert(e.name).second) << e.name;
  // And it stays so.
  DirectoryReader reader = mounted.fileSystem->openDirectory(dir);
  Entry entry;
  Status status;
  while ((status = reader.next(entry)) == Status::ok) {}
  EXPECT_EQ(reader.next(entry), status);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, DamagedChains,
    ::testing::Combine(::testing::Values(FatType::fat12, FatType::fat16, FatType::fat32),
                       ::testing::Values(DamageCase{"LoopBack", loopBack, "loops", false},
                                         DamageCase{"ShortLoop", shortLoop, "loops"},
                                         DamageCase{"LoopOnItself", loopOnItself, "loops"},
                                         DamageCase{"Beyond", beyond, "outside the volume"},
                                         DamageCase{"IntoAFreeCluster", free, "free cluster"},
                                         DamageCase{"CutShort", cutShort, "ends before"})),
    [](const auto& info) {
      FatType type = std::get<0>(info.param);
      return std::string(type == FatType::fat12 ? "Fat12" : type == FatType::fat16 ? "Fat16" : "Fat32") +
             std::get<1>(info.param).name;
    });

// Damage counts where the file's bytes meet it: each cluster is given once,
// up to the step that would come round the loop.
TEST(DamagedChains, ALoopGivesEachClusterOnceThenDamage) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(FatType::fat16));
  std::vector<std::uint32_t> clusters = {40, 41, 42};
  std::string bytes = pattern(3 * 512);
  volume.addFile(FatBuilder::kRoot, "LOOP.DAT", bytes, 0x20, clusters);
  volume.addSlot(FatBuilder::kRoot, slotOf("LONG.DAT", 0x20, 40, 6 * 512));
  volume.setFat(42, 41);
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 2u);
  Contents looped = readFile(*mounted.fileSystem, root.entries[1], 100);
  EXPECT_EQ(looped.status, Status::damaged);
  EXPECT_EQ(looped.bytes, bytes);  // 40, 41, 42, and not 41 again
  // The file whose size the three clusters hold never meets the loop.
  EXPECT_EQ(readFile(*mounted.fileSystem, root.entries[0]).bytes, bytes);
  // Once met, damage is what every read gives, wherever it reads.
  FileReader reader = mounted.fileSystem->openFile(root.entries[1]);
  std::vector<std::uint8_t> buffer(600);
  std::size_t got = 0;
  EXPECT_EQ(reader.read(1200, buffer, got), Status::damaged);
  EXPECT_EQ(reader.read(0, buffer, got), Status::damaged);
  EXPECT_EQ(reader.read(1100, buffer, got), Status::damaged);
}

TEST(DamagedEntries, FirstClusterOutsideTheVolumeOrMissing) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(FatType::fat16));
  volume.addSlot(FatBuilder::kRoot, slotOf("OUT.DAT", 0x20, 5002, 10));
  volume.addSlot(FatBuilder::kRoot, slotOf("ONE.DAT", 0x20, 1, 10));
  volume.addSlot(FatBuilder::kRoot, slotOf("NONE.DAT", 0x20, 0, 10));
  volume.addSlot(FatBuilder::kRoot, slotOf("OUTDIR", 0x10, 65535, 0));
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    Contents contents = readFile(*mounted.fileSystem, root.entries[std::size_t(i)]);
    EXPECT_EQ(contents.status, Status::damaged) << root.entries[std::size_t(i)].name;
    EXPECT_NE(contents.problem.find("outside the volume"), std::string::npos) << contents.problem;
  }
  Listing outside = listDirectory(*mounted.fileSystem, root.entries[3].firstCluster);
  EXPECT_EQ(outside.status, Status::damaged);
  EXPECT_TRUE(outside.entries.empty());
}

TEST(DamagedEntries, DirectoryThatHoldsItsParentItselfOrTheRoot) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(FatType::fat16));
  std::uint32_t a = volume.addDirectory(FatBuilder::kRoot, "A");
  std::uint32_t b = volume.addDirectory(a, "B");
  volume.addSlot(b, slotOf("PARENT", 0x10, a, 0));
  volume.addSlot(b, slotOf("SELF", 0x10, b, 0));
  volume.addSlot(b, slotOf("ROOT", 0x10, 0, 0));
  volume.addDirectory(b, "C");
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  std::uint32_t path[] = {0, a, b};
  Listing listing = listDirectory(*mounted.fileSystem, b, std::span(path, 2));
  ASSERT_EQ(namesOf(listing), (std::vector<std::string>{"PARENT", "SELF", "ROOT", "C"}));
  for (int i = 0; i < 3; ++i) {
    Listing inner = listDirectory(*mounted.fileSystem, listing.entries[std::size_t(i)].firstCluster, path);
    EXPECT_EQ(inner.status, Status::damaged) << listing.entries[std::size_t(i)].name;
    EXPECT_NE(inner.problem.find("holds itself or one of its ancestors"), std::string::npos);
  }
  Listing c = listDirectory(*mounted.fileSystem, listing.entries[3].firstCluster, path);
  EXPECT_EQ(c.status, Status::end);
}

TEST(DamagedSources, ASourceThatShrinksOrFailsGivesAReadFailure) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(FatType::fat16));
  std::uint32_t dir = volume.addDirectory(FatBuilder::kRoot, "DIR");
  volume.addFile(FatBuilder::kRoot, "BIG.DAT", pattern(200 * 512));
  for (int i = 0; i < 20; ++i) volume.addFile(dir, "E" + std::to_string(i), "e");
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 2u);

  image.resize(volume.clusterOffset(100));  // the file is cut under the run
  Contents contents = readFile(*mounted.fileSystem, root.entries[1], 4096);
  EXPECT_EQ(contents.status, Status::readFailed);
  EXPECT_LT(contents.bytes.size(), 200u * 512);
  Listing listing = listDirectory(*mounted.fileSystem, dir);  // its second cluster is past the cut
  EXPECT_EQ(listing.status, Status::readFailed);
  EXPECT_EQ(listing.entries.size(), 14u);

  image.resize(volume.volumeBytes());
  image.failFrom = volume.clusterOffset(50);  // an I/O error
  EXPECT_EQ(readFile(*mounted.fileSystem, root.entries[1]).status, Status::readFailed);
  image.failFrom = ~std::uint64_t(0);
  EXPECT_EQ(readFile(*mounted.fileSystem, root.entries[1]).bytes, pattern(200 * 512));
}

TEST(Bounds, ALongLoopIsFoundSoonAndAHugeSizeCostsNothing) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(FatType::fat32));
  std::vector<std::uint32_t> clusters = volume.allocate(5000);
  volume.setFat(clusters.back(), clusters[1000]);  // a loop of 4000 clusters
  volume.addSlot(FatBuilder::kRoot, slotOf("LOOP.DAT", 0x20, clusters[0], 0xFFFFFFFF));
  volume.addSlot(FatBuilder::kRoot, slotOf("LOOP", 0x10, clusters[0], 0));
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 2u);
  // Reading far into the file walks the chain and finds the loop.
  FileReader reader = mounted.fileSystem->openFile(root.entries[0]);
  std::vector<std::uint8_t> buffer(16);
  std::size_t got = 0;
  image.readCount = 0;
  EXPECT_EQ(reader.read(0xFFFFFF00, buffer, got), Status::damaged);
  EXPECT_NE(reader.problem().find("loops"), std::string::npos);
  EXPECT_LT(image.readCount, 200u);  // the FAT's sectors, through the cache
  // A directory of zeros on that chain ends at its first slot; the chain
  // beyond is not walked.
  image.readCount = 0;
  EXPECT_EQ(listDirectory(*mounted.fileSystem, clusters[0]).status, Status::end);
  EXPECT_LT(image.readCount, 5u);
}

// The first line of a file costs what it costs in a short one, however long
// its chain.
TEST(Bounds, TheStartOfAHugeFileCostsLittle) {
  SparseImage image;
  FatBuilder volume(image, 0, {FatType::fat32, 300000, 1, 512, 0});
  std::vector<std::uint32_t> clusters = volume.allocate(290000);
  image.write(volume.clusterOffset(clusters[0]), "U news gate\n");
  volume.addSlot(FatBuilder::kRoot, slotOf("HUGE.X", 0x20, clusters[0], 290000u * 512));
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  Listing root = listDirectory(*mounted.fileSystem);
  ASSERT_EQ(root.entries.size(), 1u);
  image.readCount = 0;
  FileReader reader = mounted.fileSystem->openFile(root.entries[0]);
  std::vector<std::uint8_t> line(12);
  std::size_t got = 0;
  EXPECT_EQ(reader.read(0, line, got), Status::ok);
  EXPECT_EQ(std::string(line.begin(), line.end()), "U news gate\n");
  EXPECT_LT(image.readCount, 5u);
}

// Each level's directory holds two entries for the next level's one: a tree
// of 2^40 paths in 40 clusters, none of them an ancestor of itself. The slot
// budget ends a walk of it soon.
TEST(Bounds, DirectoriesLinkedTwiceAreCaughtByTheSlotBudget) {
  SparseImage image;
  FatBuilder volume(image, 0, smallLayoutOf(FatType::fat12));
  std::uint32_t parent = FatBuilder::kRoot;
  for (int i = 0; i < 40; ++i) {
    std::uint32_t child = volume.addDirectory(parent, "LEFT");
    volume.addSlot(parent, slotOf("RIGHT", 0x10, child, 0));
    parent = child;
  }
  MountResult mounted = FileSystem::mount(image);
  ASSERT_TRUE(mounted.fileSystem);
  FileSystem& v = *mounted.fileSystem;
  std::uint64_t budget = v.slotCapacity();
  EXPECT_EQ(budget, 2847u * 16 + 224);
  std::uint64_t slots = 0, visits = 0;
  std::vector<std::vector<std::uint32_t>> pending = {{0}};  // each a path from the root
  while (!pending.empty() && slots <= budget) {
    std::vector<std::uint32_t> path = std::move(pending.back());
    pending.pop_back();
    DirectoryReader reader = v.openDirectory(path.back(), std::span(path).first(path.size() - 1));
    ++visits;
    Entry entry;
    while (reader.next(entry) == Status::ok) {
      std::vector<std::uint32_t> below = path;
      below.push_back(entry.firstCluster);
      pending.push_back(std::move(below));
    }
    slots += reader.slotsRead();
  }
  EXPECT_GT(slots, budget);
  EXPECT_LE(slots, budget + 5);
  EXPECT_LT(visits, budget);
}

}  // namespace
}  // namespace vorna::fat::test
