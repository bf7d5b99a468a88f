// The whole program on disk images made with Debian's FAT tools
// (tools/make-fat-image): the same board as a host directory and as an image
// of it gives the same console, log and exit code, in every image form; a
// file that holds no usable volume stops the run before anything; damage
// met during the run is told with the image and the DOS path and makes a
// final 0 a 2; VORNACHK_CWD on both kinds of drive. Skipped, with the
// reason, where a tool is missing. POSIX only: the tools are run by a shell.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "platform/disk/image_block_source.h"
#include "platform/fat/file_system.h"
#include "support/checker_run.h"
#include "support/run_program.h"
#include "support/source_files.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The spool-listing board (its X files found by the drive listing) with
// what only the attribute bits keep out: a hidden X file, a system X file, a
// hidden directory holding an X file, each naming a host of its own.
void buildHiddenVariant(const TempTree& tree) {
  writeExample(tree, "spool-listing");
  tree.writeFile("UUCP/SPOOL/HIDE0001.X", "U news hidden\r\n");
  tree.makeHidden("UUCP/SPOOL/HIDE0001.X");
  tree.writeFile("UUCP/SPOOL/SYST0001.X", "U news system\r\n");
  tree.makeSystem("UUCP/SPOOL/SYST0001.X");
  tree.writeFile("UUCP/STASH/STASH001.X", "U news stash\r\n");
  tree.makeHidden("UUCP/STASH");
}

class DiskImages : public ::testing::Test {
 protected:
  // tools/make-fat-image of the board in `tree` into `image`; false (and the
  // test skipped) when a tool is missing.
  bool makeImage(const TempTree& tree, const std::string& image,
                 std::vector<std::string> options = {}) {
    std::vector<std::string> args = {(sourceRoot() / "tools" / "make-fat-image").string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(tree.root());
    args.push_back(image);
    int code = runProgram(args);
    if (code == 3) return false;
    EXPECT_EQ(code, 0) << "make-fat-image failed";
    return code == 0;
  }

  // A run in an empty host directory with drive C: the image at `image`.
  CheckerRun runOnImage(const std::string& image,
                        std::vector<std::pair<std::string, std::string>> env = {}) {
    RunOptions options;
    options.mapDriveC = false;
    options.cwd = "run";
    options.env = {{"VORNACHK_DRIVE_C", image}, {"VORNACHK_CWD", "C:\\DAXL"}};
    options.env.insert(options.env.end(), env.begin(), env.end());
    return runChecker(place_, options);
  }

  void expectSameRun(const CheckerRun& onImage, const CheckerRun& onTree) {
    EXPECT_EQ(onImage.console, onTree.console);
    EXPECT_EQ(onImage.log, onTree.log);
    EXPECT_EQ(onImage.exitCode, onTree.exitCode);
    EXPECT_EQ(onImage.errors, onTree.errors);
  }

  void SetUp() override { place_.makeDir("run"); }
  std::string image(const std::string& name) { return place_.path(name); }

  TempTree place_;  // the images, and the host directory the image runs start in
};

TEST_F(DiskImages, GiveTheSameRunAsTheTreeTheyWereMadeFrom) {
  struct Board {
    const char* what;
    void (*build)(const TempTree&);
  };
  const Board boards[] = {
      {"good", [](const TempTree& tree) { writeExample(tree, "good"); }},
      {"listing with hidden and system entries", buildHiddenVariant},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.what);
    TempTree tree;
    board.build(tree);
    if (!makeImage(tree, image("bbs.img"))) GTEST_SKIP() << "a FAT tool is missing";
    std::string before = readBytes(image("bbs.img"));
    CheckerRun onTree = runChecker(tree);
    CheckerRun onImage = runOnImage(image("bbs.img"));
    expectSameRun(onImage, onTree);
    EXPECT_EQ(onImage.exitCode, 0);
    EXPECT_EQ(onImage.console.find("hidden"), std::string::npos);
    EXPECT_EQ(onImage.console.find("stash"), std::string::npos);
    // The image is never written; the run leaves its log and nothing else.
    EXPECT_EQ(readBytes(image("bbs.img")), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(place_.path("run")), {}), 1);
    ::unlink(place_.path("run/vornachk.log").c_str());
  }
}

// A dosemu hard-disk image: a 128-byte header, then the disk.
std::string dosemuImageOf(const std::string& disk) {
  std::string header(128, '\0');
  header.replace(0, 7, std::string("DOSEMU\0", 7));
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  put32(7, 16);    // heads
  put32(11, 63);    // sectors
  put32(15, 100);   // cylinders
  put32(19, 128);   // where the disk begins
  return header + disk;
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A disk whose primary partition is an empty volume and whose first logical
// drive, in an extended partition, holds `volume`.
std::string diskWithLogicalDrive(const std::string& empty, const std::string& volume) {
  const std::uint32_t primaryStart = 63;
  const auto primarySectors = std::uint32_t(empty.size() / 512);
  const std::uint32_t extendedStart = primaryStart + primarySectors;
  const auto logicalSectors = std::uint32_t(volume.size() / 512);
  std::string disk(std::size_t(extendedStart + 63 + logicalSectors) * 512, '\0');
  auto entry = [&](std::size_t table, int index, std::uint8_t type, std::uint32_t first,
                   std::uint32_t sectors) {
    std::size_t at = table + 446 + 16 * std::size_t(index);
    disk[at + 4] = char(type);
    put32(disk, at + 8, first);
    put32(disk, at + 12, sectors);
    disk[table + 510] = char(0x55);
    disk[table + 511] = char(0xAA);
  };
  entry(0, 0, 0x01, primaryStart, primarySectors);
  entry(0, 1, 0x05, extendedStart, 63 + logicalSectors);
  entry(std::size_t(extendedStart) * 512, 0, 0x06, 63, logicalSectors);
  disk.replace(std::size_t(primaryStart) * 512, empty.size(), empty);
  disk.replace(std::size_t(extendedStart + 63) * 512, volume.size(), volume);
  return disk;
}

TEST_F(DiskImages, ReadEveryFormAsTheTree) {
  TempTree tree;
  writeExample(tree, "spool-listing");
  CheckerRun onTree = runChecker(tree);
  struct Form {
    const char* what;
    std::vector<std::string> options;
  };
  const Form forms[] = {
      {"FAT12 floppy", {"-F", "12"}},
      {"FAT16 in an MBR at 63", {"-F", "16", "-p", "63"}},
      {"FAT32 in an MBR at 2048", {"-F", "32", "-p", "2048"}},
      {"fixed VHD", {"-F", "16", "-p", "63", "-f", "fixed"}},
      {"dynamic VHD", {"-F", "16", "-p", "63", "-f", "dynamic"}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    if (!makeImage(tree, image("form.img"), form.options))
      GTEST_SKIP() << "a FAT tool is missing";
    expectSameRun(runOnImage(image("form.img")), onTree);
  }
  {
    SCOPED_TRACE("dosemu image");
    ASSERT_TRUE(makeImage(tree, image("raw.img"), {"-F", "16", "-p", "63"}));
    writeBytes(image("hdimage"), dosemuImageOf(readBytes(image("raw.img"))));
    expectSameRun(runOnImage(image("hdimage")), onTree);
  }
  {
    SCOPED_TRACE("a logical drive picked by VORNACHK_PARTITION_C");
    TempTree nothing;
    ASSERT_TRUE(makeImage(nothing, image("empty.img"), {"-F", "12"}));
    ASSERT_TRUE(makeImage(tree, image("volume.img"), {"-F", "16"}));
    writeBytes(image("disk.img"), diskWithLogicalDrive(readBytes(image("empty.img")),
                                                       readBytes(image("volume.img"))));
    expectSameRun(runOnImage(image("disk.img"), {{"VORNACHK_PARTITION_C", "5"}}), onTree);
    CheckerRun first = runOnImage(image("disk.img"));  // partition 1 holds no C:\DAXL
    EXPECT_EQ(first.errors, "vornachk: VORNACHK_CWD=C:\\DAXL does not name an existing "
                            "directory: C:\\ (" + image("disk.img") +
                                ":\\) holds no directory DAXL; partition 5 holds it: "
                                "VORNACHK_PARTITION_C=5\n");
    EXPECT_EQ(first.exitCode, kExitCheckNotMade);
  }
}

// Files that hold no usable FAT volume, and one in a format that is not
// read: one line on standard error, exit code 3, nothing on the console, no log.
TEST_F(DiskImages, WithoutAUsableVolumeStopTheRunBeforeAnything) {
  TempTree tree;
  writeExample(tree, "good");
  if (!makeImage(tree, image("good.img"), {"-F", "16", "-p", "63"}))
    GTEST_SKIP() << "a FAT tool is missing";
  std::string good = readBytes(image("good.img"));
  std::string beyond = good;
  put32(beyond, 446 + 12, 1u << 30);  // the partition runs far past the file's end
  std::string qcow2 = std::string("QFI\xfb\0\0\0\3", 8) + std::string(1016, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;  // what the line says after the variable and the file
    std::vector<std::pair<std::string, std::string>> env;
  };
  const Case cases[] = {
      {"zeros", std::string(4096, '\0'), "no FAT boot sector and no partition table", {}},
      {"a partition table that points outside the file", beyond, "", {}},
      {"a file shorter than its volume", good.substr(0, good.size() / 2), "", {}},
      {"QCOW2", qcow2,
       "a QCOW2 image, which is not read; convert it with qemu-img convert -O raw " +
           image("bad.img") + " bbs.img",
       {}},
      {"partition 0", good, "", {{"VORNACHK_PARTITION_C", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(image("bad.img"), c.bytes);
    CheckerRun run = runOnImage(image("bad.img"), c.env);
    EXPECT_EQ(run.exitCode, kExitCheckNotMade);
    EXPECT_EQ(run.console, "");
    EXPECT_FALSE(run.log);
    std::string prefix = c.env.empty() ? "vornachk: VORNACHK_DRIVE_C=" + image("bad.img") + ": "
                                       : "vornachk: VORNACHK_PARTITION_C=0 is not a partition";
    EXPECT_EQ(run.errors.rfind(prefix, 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    if (!c.problem.empty()) {
      EXPECT_EQ(run.errors, prefix + c.problem + "\n");
    }
  }
}

// The first cluster of the directory at `names` in a bare FAT16 image, and
// where its FAT entry lies in the file.
struct DirectoryCluster {
  std::uint32_t cluster = 0;
  std::uint64_t fatEntryOffset = 0;
};
DirectoryCluster directoryCluster(const std::string& imagePath, std::vector<std::string> names) {
  ImageBlockSource source;
  EXPECT_TRUE(source.open(imagePath));
  auto mounted = fat::FileSystem::mount(source);
  EXPECT_TRUE(mounted.fileSystem) << mounted.problem;
  if (!mounted.fileSystem) return {};
  std::uint32_t cluster = 0;
  for (const std::string& name : names) {
    fat::DirectoryReader reader = mounted.fileSystem->openDirectory(cluster);
    fat::Entry entry;
    while (reader.next(entry) == fat::Status::ok && entry.name != name) {}
    EXPECT_EQ(entry.name, name);
    cluster = entry.firstCluster;
  }
  const fat::Geometry& g = mounted.fileSystem->geometry();
  return {cluster, g.fatSector * g.bytesPerSector + 2ull * cluster};
}

// UUCP\SPOOL, spread over two clusters, whose chain comes back to its
// first: every look into it meets the loop, each told once with the image
// and the DOS path; the run goes on, and it ends with 3.
TEST_F(DiskImages, DamageMetDuringTheRunIsToldAndTheRunCannotPass) {
  TempTree tree;
  writeExample(tree, "good");
  for (int i = 10; i < 30; ++i) tree.writeFile("UUCP/SPOOL/A" + std::to_string(i) + ".DAT", "");
  CheckerRun onTree = runChecker(tree);
  ASSERT_EQ(onTree.exitCode, 0);
  if (!makeImage(tree, image("loop.img"), {"-F", "16"})) GTEST_SKIP() << "a FAT tool is missing";
  DirectoryCluster spool = directoryCluster(image("loop.img"), {"UUCP", "SPOOL"});
  ASSERT_NE(spool.cluster, 0u);
  std::string bytes = readBytes(image("loop.img"));
  bytes[spool.fatEntryOffset] = char(spool.cluster & 0xFF);
  bytes[spool.fatEntryOffset + 1] = char(spool.cluster >> 8);
  writeBytes(image("loop.img"), bytes);

  CheckerRun run = runOnImage(image("loop.img"));
  EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  EXPECT_NE(run.console.find("Done\n"), std::string::npos);
  EXPECT_EQ(run.console.find("gate"), std::string::npos);  // the X files stand after the loop
  ASSERT_FALSE(run.errors.empty());
  std::istringstream lines(run.errors);
  std::set<std::string> told;
  const std::string why = " (image " + image("loop.img") + "): the chain of cluster " +
                          std::to_string(spool.cluster) + " loops";
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("vornachk: cannot ", 0), 0u) << line;
    EXPECT_NE(line.find(" C:\\UUCP\\SPOOL"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(why)) << line;
    EXPECT_TRUE(told.insert(line).second) << "told twice: " << line;
  }
  // The search for the X files meets the loop itself and tells it.
  EXPECT_EQ(told.count("vornachk: cannot search for C:\\UUCP\\SPOOL\\*.x" + why), 1u)
      << run.errors;
}

TEST_F(DiskImages, CurrentDirectoryGivenOnEitherKindOfDrive) {
  TempTree tree;
  writeExample(tree, "good");
  CheckerRun inDaxl = runChecker(tree);
  ::unlink(tree.path("DAXL/vornachk.log").c_str());
  {
    SCOPED_TRACE("a directory drive: as if started in its folder");
    RunOptions options;
    options.cwd = "";
    options.env = {{"VORNACHK_CWD", "c:\\daxl\\lists\\.."}};
    CheckerRun run = runChecker(tree, options);
    EXPECT_EQ(run.console, inDaxl.console);
    EXPECT_EQ(run.exitCode, inDaxl.exitCode);
    EXPECT_FALSE(run.log);  // not in the process's directory
    EXPECT_EQ(tree.readFile("DAXL/vornachk.log"), *inDaxl.log);
  }
  // Each refusal says why, and what to give instead.
  const std::string noLetter =
      " does not name an existing directory: it has no drive letter; give one, as in "
      "VORNACHK_CWD='C:\\DAXL'\n";
  const std::pair<std::string, std::string> refusals[] = {
      {"C:\\NOPE", ": C:\\ (" + tree.root() + ") holds no directory NOPE\n"},
      {"DAXL", noLetter},
      {"\\DAXL", noLetter},
      {"/DAXL", noLetter},
      {"C:DAXL",
       ": no backslash follows the colon, as a shell leaves of an unquoted C:\\DAXL; quote it: "
       "VORNACHK_CWD='C:\\DAXL'\n"},
      {"C:\\DAXL\\VORNA.CTL",
       ": C:\\DAXL (" + tree.path("DAXL") + ") holds no directory VORNA.CTL\n"},
      {"C:\\DA*", ": C:\\ (" + tree.root() + "): wildcards name no directory (DA*)\n"},
      {"Q:\\DAXL",
       ": drive Q: is not mapped (VORNACHK_DRIVE_Q is not set), so its root is /; Q:\\ (/) holds "
       "no directory DAXL\n"},
      {"C:\\NOPE\r", ": C:\\ (" + tree.root() + ") holds no directory NOPE<0D>\n"},
  };
  for (const auto& [value, why] : refusals) {
    SCOPED_TRACE(value);
    RunOptions options;
    options.cwd = "";
    options.env = {{"VORNACHK_CWD", value}};
    CheckerRun run = runChecker(tree, options);
    std::string shown = value.ends_with('\r') ? "C:\\NOPE<0D>" : value;
    std::string expected = "vornachk: VORNACHK_CWD=" + shown;
    expected += why.starts_with(":") ? " does not name an existing directory" + why : why;
    EXPECT_EQ(run.errors, expected);
    EXPECT_EQ(run.exitCode, kExitCheckNotMade);
    EXPECT_EQ(run.console, "");
  }
  if (!makeImage(tree, image("bbs.img"))) GTEST_SKIP() << "a FAT tool is missing";
  {
    SCOPED_TRACE("an image, no VORNACHK_CWD, the process outside every directory drive");
    RunOptions options;
    options.mapDriveC = false;
    options.cwd = "run";
    options.env = {{"VORNACHK_DRIVE_C", image("bbs.img")}};
    CheckerRun run = runChecker(place_, options);
    EXPECT_EQ(run.errors.rfind("vornachk: the current directory lies in no directory drive; "
                               "VORNACHK_CWD names the board's directory on an image, such as "
                               "VORNACHK_CWD='C:\\DAXL'\n",
                               0),
              0u)
        << run.errors;
  }
  {
    SCOPED_TRACE("an image: the listing in the host's directory, found there in any case");
    TempTree listed;
    writeExample(listed, "spool-listing");
    CheckerRun onTree = runChecker(listed);
    ASSERT_TRUE(makeImage(listed, image("listed.img")));
    place_.writeFile("run/VORNACHK.$$$", "Directory of C:\\NOWHERE\r\nSTALE    X  1\r\n");
    CheckerRun run = runOnImage(image("listed.img"));
    EXPECT_EQ(run.console, onTree.console);
    EXPECT_FALSE(place_.exists("run/VORNACHK.$$$"));
    EXPECT_TRUE(place_.exists("run/vornachk.log"));
  }
}

}  // namespace
}  // namespace vorna::test
