// A disk image as drive C: of the real program: the FAT volume in an image
// file answers the checks as the same board in a host folder does, the
// drive listing comes in directory order, a damaged image stops the run
// before anything, and damage met during the run is told and never passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image_builder.h"
#include "support/checker_run.h"
#include "support/tree.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using fat::test::FatBuilder;
using fat::test::FatLayout;
using fat::test::PartitionEntry;
using fat::test::SparseImage;

// The files of writeGoodSetup on drive C:, here in an image; `spool` are the
// X files of C:\UUCP\SPOOL in the order they stand.
struct Board {
  std::vector<std::pair<std::string, std::string>> spool = {
      {"X0001.X", "U news gate\nC rmail someone\n"}};
  std::vector<std::string> hiddenSpool;  // hidden X files after them
  std::vector<std::pair<std::string, std::string>> far;  // C:\FAR's
  bool loopInFirstX = false;
  std::string control;  // C:\DAXL\VORNA.CTL's bytes; empty: none in the image
  // Called last, with the builder and the first clusters of C:\UUCP\SPOOL
  // and C:\FAR (0 when there is none), to add to the board or damage it.
  std::function<void(FatBuilder&, std::uint32_t spool, std::uint32_t far)> extra;
};

// Lays the board's volume into `image` at `offset`; gives the volume's size.
std::uint64_t writeBoard(SparseImage& image, std::uint64_t offset, const Board& board) {
  FatBuilder fat(image, offset, FatLayout{});
  image.resize(std::max(image.size(), offset + fat.volumeBytes()));
  std::uint32_t daxl = fat.addDirectory(FatBuilder::kRoot, "DAXL");
  fat.addFile(daxl, "USERLOG.BBS", "users");
  if (!board.control.empty()) fat.addFile(daxl, "VORNA.CTL", board.control);
  std::uint32_t uucp = fat.addDirectory(FatBuilder::kRoot, "UUCP");
  std::uint32_t spool = fat.addDirectory(uucp, "SPOOL");
  bool first = true;
  for (const auto& [name, text] : board.spool) {
    std::string bytes = text;
    // Three clusters, the second of which leads back to the first.
    if (first && board.loopInFirstX) bytes.resize(1500, 'x');
    std::uint32_t cluster = fat.addFile(spool, name, bytes);
    if (first && board.loopInFirstX) fat.setFat(cluster + 1, cluster);
    first = false;
  }
  for (const std::string& name : board.hiddenSpool)
    fat.addFile(spool, name, "U news hidden\n", 0x22);
  fat.addDirectory(uucp, "OUT");
  std::uint32_t vorna = fat.addDirectory(FatBuilder::kRoot, "VORNA");
  fat.addDirectory(vorna, "ENCL");
  fat.addFile(vorna, "README.TXT", "the gateway's own directory");
  std::uint32_t far = 0;
  if (!board.far.empty()) {
    far = fat.addDirectory(FatBuilder::kRoot, "FAR");
    for (const auto& [name, text] : board.far) fat.addFile(far, name, text);
  }
  if (board.extra) board.extra(fat, spool, far);
  return fat.volumeBytes();
}

std::string bytesOf(const SparseImage& image) {
  std::vector<std::uint8_t> bytes = image.flat();
  return std::string(bytes.begin(), bytes.end());
}

std::string imageOf(const Board& board) {
  SparseImage image;
  writeBoard(image, 0, board);
  return bytesOf(image);
}

// VORNA.CTL in the host's DAXL, which lies on D: (the host root), and C: the
// image file beside it.
// `fileSizeLimit` bounds the files the run writes (0: as inherited), so
// that a walk that would go on and on fails soon.
CheckerRun runOnImage(const TempTree& tree, const Board& board,
                      std::vector<std::pair<std::string, std::string>> env = {},
                      unsigned long fileSizeLimit = 0) {
  tree.writeFile("DAXL/VORNA.CTL", dosText(goodControlLines()));
  tree.writeFile("bbs.img", imageOf(board));
  env.emplace_back("VORNACHK_DRIVE_C", tree.path("bbs.img"));
  return runChecker(tree,
                    {.mapDriveC = false, .env = std::move(env), .fileSizeLimit = fileSizeLimit});
}

const std::string kUnmappedD =
    "vornachk: drive D: is not mapped (VORNACHK_DRIVE_D is not set), so its root is /\n";

TEST(ImageDrive, AnImageAnswersAsTheSameBoardInAFolder) {
  TempTree folder;
  writeGoodSetup(folder);
  CheckerRun onFolder = runChecker(folder);
  TempTree image;
  CheckerRun onImage = runOnImage(image, Board{});
  EXPECT_EQ(onImage.exitCode, onFolder.exitCode);
  EXPECT_EQ(onImage.console, onFolder.console);
  EXPECT_EQ(onImage.log, onFolder.log);
  // Started outside every directory drive, with no VORNACHK_CWD: the run is
  // told where the board's directory on an image is given.
  EXPECT_EQ(onImage.errors,
            "vornachk: the current directory lies in no directory drive; VORNACHK_CWD names the "
            "board's directory on an image, such as VORNACHK_CWD='C:\\DAXL'\n" +
                kUnmappedD);
}

TEST(ImageDrive, FilesComeInDirectoryOrderAndHiddenOnesAreLeftOut) {
  TempTree tree;
  Board board;
  board.spool = {{"ZZ.X", "U news zulu\n"}, {"AA.X", "U news gate\n"}};
  board.hiddenSpool = {"HH.X"};
  CheckerRun run = runOnImage(tree, board);
  EXPECT_EQ(run.console.find("hidden"), std::string::npos) << run.console;
  EXPECT_EQ(run.exitCode, 0) << run.console << run.errors;
  std::size_t zulu = run.console.find("    zulu  (in C:\\UUCP\\SPOOL\\ZZ.X)");
  std::size_t gate = run.console.find("    gate  (in C:\\UUCP\\SPOOL\\AA.X)");
  ASSERT_NE(zulu, std::string::npos) << run.console;
  ASSERT_NE(gate, std::string::npos) << run.console;
  EXPECT_LT(zulu, gate);
}

TEST(ImageDrive, TheDriveListingReadsTheImage) {
  TempTree tree;
  Board board;
  board.spool.clear();
  board.far = {{"Q.X", "U news quebec\n"}, {"B.X", "U news gate\n"}};
  CheckerRun run = runOnImage(tree, board);
  EXPECT_EQ(run.exitCode, 0) << run.console << run.errors;
  std::size_t quebec = run.console.find("    quebec  (in C:\\FAR\\Q.X)");
  std::size_t gate = run.console.find("    gate  (in C:\\FAR\\B.X)");
  ASSERT_NE(quebec, std::string::npos) << run.console;
  ASSERT_NE(gate, std::string::npos) << run.console;
  EXPECT_LT(quebec, gate);
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

TEST(ImageDrive, DamageMetDuringTheRunIsToldAndNeverPasses) {
  TempTree tree;
  Board board;
  board.loopInFirstX = true;
  board.spool.push_back({"X0002.X", "U news gate\n"});
  CheckerRun run = runOnImage(tree, board);
  EXPECT_EQ(run.exitCode, kExitCheckNotMade) << run.console;
  EXPECT_NE(run.console.find("Your host name \"gate\" was found."), std::string::npos);
  const std::string told = "vornachk: cannot read C:\\UUCP\\SPOOL\\X0001.X (image " +
                           tree.path("bbs.img") + "): the chain of cluster ";
  // After the lines about the set-up, the damage, once.
  std::size_t at = run.errors.find(told);
  ASSERT_NE(at, std::string::npos) << run.errors;
  EXPECT_TRUE(run.errors.ends_with(" loops\n")) << run.errors;
  EXPECT_EQ(run.errors.find('\n', at), run.errors.size() - 1) << run.errors;
  EXPECT_EQ(run.errors.find("vornachk: cannot "), at) << run.errors;
}

// `name` in the tree: an MBR disk whose one partition, of `type`, holds the
// board, from sector 2048 as partitioning tools place it.
void writeOnePartitionDisk(const TempTree& tree, const std::string& name, std::uint8_t type) {
  SparseImage disk;
  std::uint64_t boardBytes = writeBoard(disk, 2048 * 512, Board{});
  fat::test::writeMbr(disk, {PartitionEntry{type, 2048, std::uint32_t(boardBytes / 512)}});
  tree.writeFile(name, bytesOf(disk));
}

// An MBR disk whose first partition holds an empty FAT volume and whose
// second the board: VORNACHK_PARTITION_C picks the board's.
TEST(ImageDrive, APartitionIsPickedByItsNumber) {
  TempTree tree;
  tree.writeFile("DAXL/VORNA.CTL", dosText(goodControlLines()));
  SparseImage disk;
  FatBuilder empty(disk, 63 * 512, FatLayout{});
  std::uint32_t emptySectors = std::uint32_t(empty.volumeBytes() / 512);
  std::uint32_t boardStart = 63 + emptySectors + 1;
  std::uint64_t boardBytes = writeBoard(disk, std::uint64_t(boardStart) * 512, Board{});
  fat::test::writeMbr(disk, {PartitionEntry{0x01, 63, emptySectors},
                             PartitionEntry{0x01, boardStart, std::uint32_t(boardBytes / 512)}});
  tree.writeFile("disk.img", bytesOf(disk));
  auto run = [&](std::vector<std::pair<std::string, std::string>> env) {
    env.emplace_back("VORNACHK_DRIVE_C", tree.path("disk.img"));
    return runChecker(tree, {.mapDriveC = false, .env = env});
  };
  CheckerRun second = run({{"VORNACHK_PARTITION_C", "2"}});
  EXPECT_EQ(second.exitCode, 0) << second.console << second.errors;
  EXPECT_NE(second.console.find("Your host name \"gate\" was found."), std::string::npos);
  // The first primary FAT partition by default: it holds no UUCP directory.
  CheckerRun first = run({});
  EXPECT_EQ(first.exitCode, 2) << first.console;
  EXPECT_NE(first.console.find("C:\\UUCP\\SPOOL"), std::string::npos) << first.console;
  // The board's directory asked of the partition in use is refused with
  // the one that holds it.
  CheckerRun refused = run({{"VORNACHK_CWD", "C:\\DAXL"}});
  EXPECT_EQ(refused.errors, "vornachk: VORNACHK_CWD=C:\\DAXL does not name an existing directory: "
                            "C:\\ (" + tree.path("disk.img") +
                                ":\\) holds no directory DAXL; partition 2 holds it: "
                                "VORNACHK_PARTITION_C=2\n");
  EXPECT_EQ(refused.exitCode, kExitCheckNotMade);
}

// The trace names the partition used, its FAT type, and where the run's
// own two files go, as the image has no folder for them.
TEST(ImageDrive, TheTraceNamesThePartitionAndWhereTheRunsFilesGo) {
  TempTree tree;
  tree.makeDir("run");
  writeOnePartitionDisk(tree, "disk.img", 0x01);
  CheckerRun run = runChecker(tree, {.cwd = "run", .mapDriveC = false,
                                     .env = {{"VORNACHK_DRIVE_C", tree.path("disk.img")},
                                             {"VORNACHK_CWD", "C:\\DAXL"},
                                             {"VORNACHK_TRACE", "1"}}});
  const std::string start =
      "vornachk: trace: drive C: is " + tree.path("disk.img") + ":\\ (partition 1, FAT12)\n"
      "vornachk: trace: every other drive is /\n"
      "vornachk: trace: current directory C:\\DAXL (" + tree.path("disk.img") + ":\\DAXL)\n"
      "vornachk: trace: vornachk.log and vornachk.$$$ are written in the process's current "
      "directory (" + tree.path("run") + ")\n";
  EXPECT_EQ(run.errors.substr(0, start.size()), start);
}

// A partition of another type (what sfdisk gives by default) is refused with
// its type and the command that marks it FAT.
TEST(ImageDrive, APartitionOfAnotherTypeNamesHowToMarkIt) {
  TempTree tree;
  tree.makeDir("DAXL");
  writeOnePartitionDisk(tree, "linux.img", 0x83);
  const std::string path = tree.path("linux.img");
  const std::string mark = "mark it FAT with sfdisk --part-type " + path + " 1 6\n";
  const std::pair<const char*, std::string> cases[] = {
      {"", "the disk holds no FAT partition; partition 1 is of type 0x83, " + mark},
      {"1", "partition 1 is of type 0x83, not FAT; " + mark},
  };
  for (const auto& [partition, problem] : cases) {
    SCOPED_TRACE(partition);
    CheckerRun run = runChecker(tree, {.mapDriveC = false,
                                       .env = {{"VORNACHK_DRIVE_C", path},
                                               {"VORNACHK_PARTITION_C", partition}}});
    EXPECT_EQ(run.errors, "vornachk: VORNACHK_DRIVE_C=" + path + ": " + problem);
    EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  }
}

// The control-file hints hold on an image too: a VORNA.CTL with Unix line
// ends is named by its DOS path and the image, with the mtools commands that
// mend it (the volume's offset given for a partitioned disk); one hidden by
// its attribute byte is named with that reason.
TEST(ImageDrive, ControlFileHintsNameTheFileInTheImage) {
  struct Case {
    const char* what;
    std::uint64_t offset;  // of the volume in the image; 0: no partition table
    std::uint8_t attributes;
    const char* text;
    int exitCode;
  };
  const Case cases[] = {
      {"LF on a bare volume", 0, 0x20, "BBS NAME: x\nHOST: gate\n", 2},
      {"LF in a partition", 2048 * 512, 0x20, "BBS NAME: x\nHOST: gate\n", 2},
      {"hidden", 0, 0x22, "BBS NAME: x\r\n", 1},
      {"hidden and system", 0, 0x26, "BBS NAME: x\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.makeDir("run");
    SparseImage image;
    FatBuilder fat(image, c.offset, FatLayout{});
    image.resize(c.offset + fat.volumeBytes());
    std::uint32_t daxl = fat.addDirectory(FatBuilder::kRoot, "DAXL");
    fat.addFile(daxl, "VORNA.CTL", c.text, c.attributes);
    if (c.offset != 0)
      fat::test::writeMbr(image, {PartitionEntry{0x01, std::uint32_t(c.offset / 512),
                                                 std::uint32_t(fat.volumeBytes() / 512)}});
    tree.writeFile("bbs.img", bytesOf(image));
    const std::string path = tree.path("bbs.img");
    CheckerRun run = runChecker(tree, {.cwd = "run", .mapDriveC = false,
                                       .env = {{"VORNACHK_DRIVE_C", path},
                                               {"VORNACHK_CWD", "C:\\DAXL"}}});
    std::string in = " in the image " + path;
    std::string expected;
    if (c.attributes == 0x20) {
      std::string option = "-i " + path + (c.offset ? "@@" + std::to_string(c.offset) : "");
      expected = "vornachk: VORNA.CTL has Unix line ends (line feeds, no carriage return), so "
                 "DOS reads it as one line; it is C:\\DAXL\\VORNA.CTL" + in + ", and mcopy " +
                 option + " ::DAXL/VORNA.CTL VORNA.CTL && unix2dos VORNA.CTL && mcopy -o " +
                 option + " VORNA.CTL ::DAXL/VORNA.CTL gives it DOS line ends\n";
    } else {
      expected = "vornachk: VORNA.CTL is C:\\DAXL\\VORNA.CTL" + in +
                 " but DOS does not see it: its attribute byte marks it " +
                 (c.attributes == 0x22 ? "hidden" : "hidden and system") + "\n";
    }
    EXPECT_EQ(run.errors.substr(0, expected.size()), expected);
    EXPECT_EQ(run.exitCode, c.exitCode);
  }
}

TEST(ImageDrive, AFileWithoutAVolumeStopsTheRunBeforeAnything) {
  struct Case {
    std::string image;
    std::vector<std::pair<std::string, std::string>> env;
    std::string error;
  };
  TempTree tree;
  tree.makeDir("DAXL");
  tree.writeFile("junk.img", std::string(4096, 'j'));
  tree.writeFile("good.img", imageOf(Board{}));
  const Case cases[] = {
      {"junk.img", {},
       "vornachk: VORNACHK_DRIVE_C=" + tree.path("junk.img") +
           ": no FAT boot sector and no partition table\n"},
      {"good.img", {{"VORNACHK_PARTITION_C", "x"}},
       "vornachk: VORNACHK_PARTITION_C=x is not a partition number (1 to 99)\n"},
      {"good.img", {{"VORNACHK_PARTITION_C", "0"}},
       "vornachk: VORNACHK_PARTITION_C=0 is not a partition number (1 to 99)\n"},
      {"good.img", {{"VORNACHK_PARTITION_C", "100"}},
       "vornachk: VORNACHK_PARTITION_C=100 is not a partition number (1 to 99)\n"},
  };
  for (const Case& c : cases) {
    auto env = c.env;
    env.emplace_back("VORNACHK_DRIVE_C", tree.path(c.image));
    CheckerRun run = runChecker(tree, {.mapDriveC = false, .env = env});
    EXPECT_EQ(run.exitCode, kExitCheckNotMade) << c.image;
    EXPECT_EQ(run.console, "") << c.image;
    EXPECT_FALSE(run.log) << c.image;
    EXPECT_EQ(run.errors, c.error);
  }
}

// A VORNA.CTL with Unix line ends in the image has no host file that
// unix2dos could mend: no line names an empty host path for it; a hint
// about it names the image.
TEST(ImageDrive, NoLineEndsHintNamesAnEmptyFile) {
  TempTree tree;
  tree.makeDir("DAXL");
  std::string control;
  for (const std::string& line : goodControlLines()) control += line + "\n";
  tree.writeFile("bbs.img", imageOf(Board{.control = control}));
  CheckerRun run = runChecker(
      tree, {.mapDriveC = false,
             .env = {{"VORNACHK_DRIVE_C", tree.path("bbs.img")}, {"VORNACHK_CWD", "C:\\DAXL"}}});
  EXPECT_EQ(run.exitCode, 2) << run.console;
  for (const std::string& line : consoleLines(run.errors)) {
    if (line.find("Unix line ends") == std::string::npos) continue;
    EXPECT_NE(line.find(tree.path("bbs.img")), std::string::npos) << line;
    EXPECT_EQ(line.find("unix2dos  "), std::string::npos) << line;
  }
}

// Files after the last ones named, so that a directory of one-sector
// clusters (16 slots, "." and ".." among them) runs on into a second
// cluster; then the link from its first cluster is broken.
void fillAndBreakAfterTheFirstCluster(FatBuilder& fat, std::uint32_t directory, int used) {
  for (int i = used; i <= 16; ++i) fat.addFile(directory, "F" + std::to_string(i) + ".TXT", "");
  fat.setFat(directory, 0);
}

// Damage in UUCP\SPOOL after the cluster that holds its X file: the search
// for the X files finds the host and then meets the damage, which it tells,
// and the run cannot pass.
TEST(ImageDrive, DamageAfterTheXFilesOfADirectoryIsToldByTheSearch) {
  TempTree tree;
  Board board;
  board.extra = [](FatBuilder& fat, std::uint32_t spool, std::uint32_t) {
    fillAndBreakAfterTheFirstCluster(fat, spool, 3);
  };
  CheckerRun run = runOnImage(tree, board);
  EXPECT_NE(run.console.find("    gate  (in C:\\UUCP\\SPOOL\\X0001.X)"), std::string::npos)
      << run.console;
  EXPECT_EQ(run.exitCode, kExitCheckNotMade) << run.console;
  EXPECT_NE(run.errors.find("vornachk: cannot search for C:\\UUCP\\SPOOL\\*.x (image " +
                            tree.path("bbs.img") + "): "),
            std::string::npos)
      << run.errors;
}

// A directory that points back at its parent (C:\FAR\LOOP is C:\FAR): the
// drive listing tells it once and lists C:\FAR's X file once.
TEST(ImageDrive, ADirectoryThatHoldsItsParentIsToldOnce) {
  TempTree tree;
  Board board;
  board.spool.clear();
  board.far = {{"A.X", "U news gate\n"}};
  board.extra = [](FatBuilder& fat, std::uint32_t, std::uint32_t far) {
    fat.addSlot(far, fat::test::slotOf("LOOP", 0x10, far, 0));
  };
  CheckerRun run = runOnImage(tree, board, {}, 1 << 20);
  EXPECT_EQ(run.exitCode, kExitCheckNotMade) << run.console;
  const std::string found = "    gate  (in C:\\FAR\\A.X)\n";
  std::size_t first = run.console.find(found);
  ASSERT_NE(first, std::string::npos) << run.console;
  EXPECT_EQ(run.console.find("(in ", first + found.size()), std::string::npos) << run.console;
  EXPECT_NE(run.console.find("The following host was found:"), std::string::npos) << run.console;
  std::size_t told = run.errors.find("vornachk: cannot ");
  ASSERT_NE(told, std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("vornachk: cannot ", told + 1), std::string::npos) << run.errors;
}

// A directory damaged part way is listed up to the damage: a subdirectory
// that stands before it is entered, and its X file found.
TEST(ImageDrive, ADirectoryDamagedPartWayIsEnteredUpToTheDamage) {
  TempTree tree;
  Board board;
  board.spool.clear();
  board.far = {{"A.X", "U news gate\n"}};
  board.extra = [](FatBuilder& fat, std::uint32_t, std::uint32_t far) {
    std::uint32_t sub = fat.addDirectory(far, "SUB");
    fat.addFile(sub, "B.X", "U news relay\n");
    fillAndBreakAfterTheFirstCluster(fat, far, 5);
  };
  CheckerRun run = runOnImage(tree, board);
  EXPECT_EQ(run.exitCode, kExitCheckNotMade) << run.console;
  EXPECT_NE(run.console.find("    relay  (in C:\\FAR\\SUB\\B.X)"), std::string::npos)
      << run.console << run.errors;
  EXPECT_NE(run.errors.find("vornachk: cannot list C:\\FAR (image "), std::string::npos)
      << run.errors;
}

// A format that is not read gives the command that converts it with the
// image's own path, quoted for the shell where it needs to be.
TEST(ImageDrive, ARefusedFormatGivesTheCommandForThisImage) {
  TempTree tree;
  tree.makeDir("DAXL");
  const std::string qcow2 = std::string("QFI\xfb\0\0\0\3", 8) + std::string(1016, '\0');
  for (std::string name : {"bbs.qcow2", "my bbs.qcow2"}) {
    SCOPED_TRACE(name);
    tree.writeFile(name, qcow2);
    std::string path = tree.path(name);
    std::string word = name == "bbs.qcow2" ? path : "'" + path + "'";
    CheckerRun run = runChecker(tree, {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_C", path}}});
    EXPECT_EQ(run.errors, "vornachk: VORNACHK_DRIVE_C=" + path +
                              ": a QCOW2 image, which is not read; convert it with "
                              "qemu-img convert -O raw " + word + " bbs.img\n");
    EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  }
}

// An image that the user may not read is told with the system's reason, as
// a device of the host (/dev/sdb) is met; root reads everything, so the run
// drops to an ordinary user.
TEST(ImageDrive, AnImageThatCannotBeOpenedGivesTheSystemsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the checker as another user";
  TempTree tree;
  tree.makeDir("DAXL");
  tree.makeDir("BIN");
  std::filesystem::copy_file(VORNACHK_BINARY, tree.path("BIN/vornachk"));
  tree.setMode("BIN/vornachk", 0755);
  for (const char* dir : {"", "BIN"}) tree.setMode(dir, 0755);
  tree.setMode("DAXL", 0777);
  tree.writeFile("bbs.img", imageOf(Board{}));
  tree.setMode("bbs.img", 0600);
  CheckerRun run = runChecker(tree, {.mapDriveC = false,
                                     .env = {{"VORNACHK_DRIVE_C", tree.path("bbs.img")}},
                                     .userId = 65534,
                                     .binary = tree.path("BIN/vornachk")});
  EXPECT_EQ(run.errors, "vornachk: VORNACHK_DRIVE_C=" + tree.path("bbs.img") +
                            ": cannot be opened: Permission denied\n");
  EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  EXPECT_FALSE(run.log);
}

}  // namespace
}  // namespace vorna::test
