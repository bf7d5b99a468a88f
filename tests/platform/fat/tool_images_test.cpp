// Images made with Debian's FAT tools (dosfstools, mtools, fdisk,
// qemu-utils), read back: the reader's entries (names, attributes, sizes,
// dates, order) and file bytes are what the tools put there. Skipped, with
// the reason, when a tool is missing. POSIX only: the tools are run by a shell.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "volume_reading.h"

namespace vorna::fat::test {
namespace {

// An image file on the host, read with the standard library alone.
class FileSource : public BlockSource {
 public:
  // The size is taken once, here, so the image must be complete before the source is built.
  // file_size throws when the file is not there, so a missing image ends the test with an
  // exception and not with a failed read.
  explicit FileSource(const std::string& path)
      : in_(path, std::ios::binary), size_(std::filesystem::file_size(path)) {}
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Written as a subtraction because offset + out.size() could wrap round in 64 bits. The first
    // test keeps size_ - offset from going below zero; a read that ends exactly at size_ passes.
    if (offset > size_ || out.size() > size_ - offset) return false;
    // A read that came up short leaves the stream's fail bit set, and seekg would then fail as
    // well. Clearing first lets one source serve further reads after a failed one.
    in_.clear();
    in_.seekg(std::streamoff(offset));
    in_.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
    // A short read counts as a failure, though the front of the buffer may already have been
    // overwritten.
    return in_.gcount() == std::streamsize(out.size());
  }
  std::uint64_t size() const override { return size_; }

 private:
  std::ifstream in_;
  std::uint64_t size_;
};

// Makes every image in the directory it is given; exit code 77 when a tool is missing.
constexpr char kMakeImages[] = R"SH(
set -euo pipefail
export LC_ALL=C TZ=UTC MTOOLS_SKIP_CHECK=1 PATH=$PATH:/sbin:/usr/sbin
for tool in mkfs.fat mmd mcopy mattrib mdel mshowfat sfdisk qemu-img perl; do
  command -v $tool >/dev/null || { echo "$tool is missing (tools/setup installs it)"; exit 77; }
done
cd "$1"
printf 'HOST: gate\r\n' >vorna.ctl
printf 'x' >small
perl -e 'print substr("big one, first\n" x 700, 0, 9000)' >big1
perl -e 'print substr("the fragmented file\n" x 1100, 0, 20000)' >big2
mkdir spool
for i in $(seq -w 1 150); do head -c $((10#$i)) big1 >spool/X$i.X; done
touch -d '2024-03-15 13:45:30' vorna.ctl small big1 big2 spool/*

# The same board on every volume; $1 is the volume as mtools names it.
fill() {
  local v=$1
  mmd -i "$v" ::/DAXL ::/UUCP ::/UUCP/SPOOL ::/HIDDEN
  mattrib -i "$v" +h ::/HIDDEN
  mcopy -m -i "$v" vorna.ctl ::/DAXL/VORNA.CTL
  mcopy -m -i "$v" small ::/DAXL/SECRET.SYS
  mattrib -i "$v" +h +s ::/DAXL/SECRET.SYS
  mcopy -m -i "$v" small ::/DAXL/RO.TXT
  mattrib -i "$v" +r -a ::/DAXL/RO.TXT
  mcopy -m -i "$v" small "::/DAXL/Long File Name.txt"
  mcopy -m -i "$v" small ::/DAXL/OLD.X
  mcopy -m -i "$v" big1 ::/DAXL/BIG1.DAT
  mdel -i "$v" ::/DAXL/OLD.X
  mcopy -m -i "$v" big2 ::/FRAG.BIN  # into OLD.X's clusters and on after BIG1.DAT's
  mcopy -m -i "$v" spool/* ::/UUCP/SPOOL/
  mshowfat -i "$v" ::/FRAG.BIN >"${v%%@@*}.frag"
}

mkfs.fat -C -F 12 fat12.img 1440 >/dev/null
fill fat12.img
mkfs.fat -C -F 16 -s 1 fat16.img 16384 >/dev/null
fill fat16.img

# $1 image, $2 sfdisk script, $3 partition number, $4 FAT type, $5 KiB
partitioned() {
  truncate -s 48M "$1"
  printf "label: dos\n$2" | sfdisk -q "$1" >/dev/null
  local start
  start=$(sfdisk -d "$1" | sed -n "s/^$1$3 : start= *\([0-9]*\),.*/\1/p")
  mkfs.fat --offset "$start" -F "$4" -s 1 "$1" "$5" >/dev/null
  fill "$1@@$((start * 512))"
}
partitioned mbr63.img 'start=63, size=32768, type=6\n' 1 16 16384
partitioned mbr2048.img 'start=2048, size=71680, type=c\n' 1 32 35840
partitioned logical.img 'start=2048, size=4096, type=83\nstart=8192, type=5\nstart=10240, size=32768, type=6\n' 5 16 16384

qemu-img convert -f raw -O vpc -o subformat=fixed mbr63.img fixed.vhd
qemu-img convert -f raw -O vpc -o subformat=dynamic mbr2048.img dynamic.vhd
perl -e 'print "DOSEMU\0", pack("V4", 255, 63, 6, 128), "\0" x 105' >dosemu.img
cat mbr63.img >>dosemu.img
)SH";

// Partition 0 names no particular one: it is used for fat12.img, which has no partition table, and
// for mbr63.img, whose volume starts at sector 63.
struct ToolImage {
  const char* file;
  unsigned partition;
  FatType type;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ToolImage's namespace.
// Without it a failure would show the struct's raw bytes instead of the image's name.
void PrintTo(const ToolImage& c, std::ostream* out) { *out << c.file; }

// Making the images is slow, so it is done once for the suite and the result kept in static
// members. A failure there is only recorded; SetUp turns it into a skip or a failure of each
// parameter's test.
class ToolImages : public ::testing::TestWithParam<ToolImage> {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vornachk-fat-XXXXXX";
    if (!mkdtemp(pattern)) return;
    directory_ = pattern;
    std::string script = directory_ + "/make-images";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before bash reads it.
    std::ofstream(script) << kMakeImages;
    std::string command = "bash " + script + " " + directory_ + " >" + directory_ + "/log 2>&1";
    int status = std::system(command.c_str());
    // system returns a wait status, not an exit code: the script's 77 has to be unpacked with
    // WEXITSTATUS, which means something only after a normal exit. A shell ended by a signal, or
    // not started, gives -1.
    made_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream log(directory_ + "/log");
    log_.assign(std::istreambuf_iterator<char>(log), {});
  }
  static void TearDownTestSuite() {
    // directory_ is still empty when mkdtemp failed, and then there is nothing to remove.
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }
  void SetUp() override {
    if (made_ == 77) GTEST_SKIP() << "no image made: " << log_;
    // A fatal failure in SetUp keeps the test body from running, so the body can count on the
    // images being there.
    ASSERT_EQ(made_, 0) << log_;
  }
  // A file that cannot be opened gives an empty string, not an error; the check of FRAG.BIN's
  // chain relies on this.
  static std::string hostFile(const std::string& name) {
    std::ifstream in(directory_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static inline std::string directory_;
  static inline int made_ = -1;
  static inline std::string log_;
};

struct Expected {
  const char* name;
  int attributes;
  std::uint32_t size;
};

void expectEntries(const Listing& listing, const std::vector<Expected>& expected) {
  ASSERT_EQ(listing.status, Status::end) << listing.problem;
  // The counts must agree before the loop, which indexes the listing by the expected entries.
  ASSERT_EQ(listing.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(listing.entries[i].name, expected[i].name);
    EXPECT_EQ(listing.entries[i].attributes, expected[i].attributes) << expected[i].name;
    // Directories, plain (0x10) or hidden (0x10 | 0x02), are not compared by size, so the size in
    // their Expected is only a filler.
    if (expected[i].attributes != 0x10 && expected[i].attributes != 0x12) {
      EXPECT_EQ(listing.entries[i].size, expected[i].size) << expected[i].name;
    }
  }
}

TEST_P(ToolImages, HoldWhatTheToolsPutThere) {
  FileSource image(directory_ + "/" + GetParam().file);
  Mounted volume = mountImage(image, GetParam().partition);
  ASSERT_TRUE(volume) << volume.problem();
  EXPECT_EQ(volume->geometry().type, GetParam().type);

  Listing root = listDirectory(*volume);
  expectEntries(root, {{"DAXL", 0x10, 0}, {"UUCP", 0x10, 0}, {"HIDDEN", 0x12, 0},
                       {"FRAG.BIN", 0x20, 20000}});
  // The directories above the one being opened, from the root down; 0 stands for the root.
  std::uint32_t top[] = {0};
  Listing daxl = listDirectory(*volume, root.entries[0].firstCluster, top);
  // OLD.X was deleted; the long name's own short name is what DOS sees.
  expectEntries(daxl, {{"VORNA.CTL", 0x20, 12}, {"SECRET.SYS", 0x26, 1}, {"RO.TXT", 0x01, 1},
                       {"LONGFI~1.TXT", 0x20, 1}, {"BIG1.DAT", 0x20, 9000}});
  // mcopy -m kept the time: 2024-03-15 13:45:30 as DOS stores it.
  EXPECT_EQ(daxl.entries[0].date, (44 << 9) | (3 << 5) | 15);
  // Seconds are stored in units of two, so 30 becomes 15: 13 << 11 is 26624, 45 << 5 is 1440, and
  // with 15 the whole is 28079.
  EXPECT_EQ(daxl.entries[0].time, (13 << 11) | (45 << 5) | 15);
  EXPECT_EQ(readFile(*volume, daxl.entries[0]).bytes, "HOST: gate\r\n");
  EXPECT_EQ(readFile(*volume, daxl.entries[4], 4096).bytes, hostFile("big1"));
  // Pieces of 1000 bytes do not line up with 512-byte sectors, so most of them begin and end
  // inside one.
  EXPECT_EQ(readFile(*volume, root.entries[3], 1000).bytes, hostFile("big2"));
  // mmd gives each new directory its "." and ".." entries; an empty listing shows that the reader
  // leaves them out.
  EXPECT_TRUE(listDirectory(*volume, root.entries[2].firstCluster, top).entries.empty());

  Listing uucp = listDirectory(*volume, root.entries[1].firstCluster, top);
  expectEntries(uucp, {{"SPOOL", 0x10, 0}});
  std::uint32_t path[] = {0, root.entries[1].firstCluster};
  Listing spool = listDirectory(*volume, uucp.entries[0].firstCluster, path);
  std::vector<Expected> files;
  // All names are stored before any pointer to them is taken. A short string may keep its
  // characters inside the object itself, so a push_back that moved the strings would leave earlier
  // c_str() pointers dangling.
  std::vector<std::string> names;
  for (int i = 1; i <= 150; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "X%03d.X", i);
    names.push_back(name);
  }
  for (int i = 0; i < 150; ++i) files.push_back({names[std::size_t(i)].c_str(), 0x20, std::uint32_t(i + 1)});
  // With "." and ".." there are 152 slots of 32 bytes, 4864 bytes in all, which need ten clusters
  // of one 512-byte sector.
  expectEntries(spool, files);  // a directory of several clusters
  EXPECT_EQ(readFile(*volume, spool.entries[149]).bytes, hostFile("big1").substr(0, 150));

  // FRAG.BIN is in pieces where mtools filled the hole that OLD.X left (on
  // FAT12 and FAT16; on FAT32 it goes on from its free-cluster hint), as
  // mshowfat lists its chain: "<10> <29-67>".
  std::string stem = GetParam().file;
  // The script names the chain's file after the image without its @@offset, so mbr63.img@@32256
  // gives mbr63.img.frag. The converted images have none of their own: fixed.vhd looks for
  // fixed.img.frag, gets an empty string and passes over the check.
  std::string chain = hostFile(stem.substr(0, stem.find('.')) + ".img.frag");
  if (!chain.empty()) {
    // Each '<' opens one run of clusters, so "<10> <29-67>" counts two. The two sides are compared
    // as booleans: FAT12 and FAT16 must show more than one run, and FAT32 must not.
    EXPECT_EQ(std::count(chain.begin(), chain.end(), '<') > 1, GetParam().type != FatType::fat32)
        << chain;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Made, ToolImages,
    ::testing::Values(ToolImage{"fat12.img", 0, FatType::fat12},
                      ToolImage{"fat16.img", 0, FatType::fat16},
                      ToolImage{"mbr63.img", 0, FatType::fat16},
                      ToolImage{"mbr2048.img", 0, FatType::fat32},
                      ToolImage{"logical.img", 5, FatType::fat16},
                      ToolImage{"fixed.vhd", 0, FatType::fat16},
                      ToolImage{"dynamic.vhd", 1, FatType::fat32},
                      ToolImage{"dosemu.img", 0, FatType::fat16}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the extension is cut at the
      // dot: fat12.img becomes fat12, and fixed.vhd becomes fixedVhd.
      std::string name = info.param.file;
      return name.substr(0, name.find('.')) + (name.find("vhd") != std::string::npos ? "Vhd" : "");
    });

// tools/make-fat-image: a host tree's entries in name order, with the DOS
// bits of their user.DOSATTRIB and the owner's write permission.
TEST(MakeFatImage, MakesTheTreeInNameOrderWithItsBits) {
  char pattern[] = "/tmp/vornachk-fat-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  std::string script = dir + "/make-tree";
  // The script is put together from the directory, the raw text and the tool's command.
  // VORNACHK_SOURCE_DIR must be a string literal, since it is joined to the path after it at
  // compile time.
  std::ofstream(script) << "set -e\ncd " << dir << R"SH(
export LC_ALL=C
command -v mcopy >/dev/null && command -v setfattr >/dev/null || exit 77
mkdir -p tree/UUCP/SPOOL tree/DAXL
printf 'HOST: gate\r\n' >tree/DAXL/VORNA.CTL
printf 'U news gate\n' >tree/UUCP/SPOOL/B.X
printf '' >tree/UUCP/SPOOL/A.X
echo s >tree/DAXL/SYSTEM.DAT
setfattr -n user.DOSATTRIB -v '"0x26"' tree/DAXL/SYSTEM.DAT
setfattr -n user.DOSATTRIB -v '"0x12"' tree/UUCP
echo r >tree/DAXL/READONLY.TXT
chmod a-w tree/DAXL/READONLY.TXT
)SH" << VORNACHK_SOURCE_DIR "/tools/make-fat-image -F 32 -p 2048 -f fixed tree bbs.vhd\n";
  int status = std::system(("bash " + script + " >" + dir + "/log 2>&1").c_str());
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream logFile(dir + "/log");
  std::string log(std::istreambuf_iterator<char>(logFile), {});
  if (code == 77) {
    // GTEST_SKIP returns from the test, so the directory has to be removed first.
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "mtools or setfattr is missing (tools/setup installs them)";
  }
  ASSERT_EQ(code, 0) << log;
  FileSource image(dir + "/bbs.vhd");
  Mounted volume = mountImage(image);
  ASSERT_TRUE(volume) << volume.problem();
  EXPECT_EQ(volume->geometry().type, FatType::fat32);
  Listing root = listDirectory(*volume);
  // The tree was made with UUCP first, so DAXL coming first shows the sorting by name. UUCP's 0x12
  // comes from its user.DOSATTRIB.
  expectEntries(root, {{"DAXL", 0x10, 0}, {"UUCP", 0x12, 0}});
  Listing daxl = listDirectory(*volume, root.entries[0].firstCluster);
  // Files without the attribute get 0x00, with no archive bit, unlike the 0x20 that mcopy gives in
  // the test above. READONLY.TXT has 0x01 from chmod a-w alone, and the sizes of 2 count echo's
  // newline.
  expectEntries(daxl, {{"READONLY.TXT", 0x01, 2}, {"SYSTEM.DAT", 0x26, 2}, {"VORNA.CTL", 0x00, 12}});
  Listing uucp = listDirectory(*volume, root.entries[1].firstCluster);
  ASSERT_EQ(uucp.entries.size(), 1u);
  Listing spool = listDirectory(*volume, uucp.entries[0].firstCluster);
  // B.X was written before A.X, so this order too comes from the names; A.X also covers an empty
  // file.
  expectEntries(spool, {{"A.X", 0x00, 0}, {"B.X", 0x00, 12}});
  EXPECT_EQ(readFile(*volume, spool.entries[1]).bytes, "U news gate\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorna::fat::test
