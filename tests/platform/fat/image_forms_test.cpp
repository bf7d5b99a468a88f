// Where the volume lies in an image: each form found by its content, the
// formats that are not read refused with the way out, and damaged tables
// refused with what is wrong.
#include <gtest/gtest.h>

#include <functional>

#include "fat_printers.h"
#include "image_builder.h"
#include "volume_reading.h"

namespace vorna::fat::test {
namespace {

constexpr std::string_view kHello = "Hello from the image\r\n";

// A volume holding HELLO.TXT, written into `disk` at `offset`.
FatBuilder helloVolume(SparseImage& disk, std::uint64_t offset, FatLayout layout) {
  // The builder keeps a reference to `disk`, so the returned one is usable only while that disk
  // lives.
  FatBuilder volume(disk, offset, layout);
  volume.addFile(FatBuilder::kRoot, "HELLO.TXT", kHello);
  return volume;
}

// One boot sector, two FATs of 9, 14 root sectors and 2847 clusters make 2880 sectors, a 1440 KB
// floppy.
FatLayout floppy() { return {FatType::fat12, 2847, 1, 512, 224}; }
// The cluster count decides the type in the FAT standard: below 4085 is FAT12, below 65525 is
// FAT16, and above that FAT32. The three layouts sit well inside their ranges.
FatLayout fat16() { return {FatType::fat16, 5000, 1, 512, 512}; }
FatLayout fat32() { return {FatType::fat32, 70000, 1, 512, 0}; }

SparseImage bareFloppy() {
  SparseImage disk;
  helloVolume(disk, 0, floppy());
  return disk;
}

// An MBR disk whose partition `slot` (0-3) of `type` holds the volume at `start`.
SparseImage mbrDisk(std::uint32_t start, FatLayout layout, std::uint8_t type, int slot = 0) {
  SparseImage disk;
  FatBuilder volume = helloVolume(disk, std::uint64_t(start) * 512, layout);
  // Sized to end at `slot`, so the partition is the last one in the table.
  std::vector<PartitionEntry> entries(std::size_t(slot) + 1);
  entries[std::size_t(slot)] = {type, start, std::uint32_t(volume.volumeBytes() / 512)};
  // It fills the room between the MBR and the volume: for a start of 2048, sectors 1 to 2047.
  if (slot > 0) entries[0] = {0x83, 1, start - 1};  // a Linux partition before it
  writeMbr(disk, entries);
  return disk;
}

// A primary Linux partition, then an extended one with two logical drives;
// the second one holds the volume, the first a FAT12 volume without HELLO.
SparseImage logicalDisk() {
  SparseImage disk;
  // 1 boot sector, two FATs of 1, 1 root sector and 100 clusters: 104 sectors in all.
  FatBuilder first(disk, 4096ull * 512, {FatType::fat12, 100, 1, 512, 16});
  std::uint32_t firstSectors = std::uint32_t(first.volumeBytes() / 512);
  // The 63 sectors between the drives hold the second drive's table, so this is 4263 and its table
  // is at 4200.
  std::uint32_t secondStart = 4096 + firstSectors + 63;
  FatBuilder second = helloVolume(disk, std::uint64_t(secondStart) * 512, fat16());
  std::uint32_t secondSectors = std::uint32_t(second.volumeBytes() / 512);
  // The same 63 as writeLogicalChain's default gap, which puts the first drive's table on the
  // first sector of the extended partition, 4033.
  std::uint32_t extendedStart = 4096 - 63;
  writeMbr(disk, {{0x83, 63, 1900}, {0x0F, extendedStart, secondStart + secondSectors - extendedStart}});
  writeLogicalChain(disk, extendedStart, {{0x01, 4096, firstSectors}, {0x06, secondStart, secondSectors}});
  return disk;
}

// `partition` 0 lets the reader choose; 1 to 4 are primary entries and logical drives count from
// 5. `form` need only occur somewhere in the reported form.
struct FormCase {
  const char* name;
  std::function<SparseImage()> make;
  unsigned partition;
  FatType type;
  const char* form;
};

// googletest finds this by the argument's namespace and uses it in place of a byte dump.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class ImageForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(ImageForms, FindTheVolumeAndItsFile) {
  const FormCase& c = GetParam();
  SparseImage image = c.make();
  Mounted volume = mountImage(image, c.partition);
  // Fatal, because the lines below go through the mounted volume.
  ASSERT_TRUE(volume) << volume.problem();
  EXPECT_NE(volume.located.form.find(c.form), std::string::npos) << volume.located.form;
  EXPECT_EQ(volume->geometry().type, c.type);
  Listing root = listDirectory(*volume);
  ASSERT_EQ(root.status, Status::end) << root.problem;
  const Entry* hello = findEntry(root, "HELLO.TXT");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(readFile(*volume, *hello).bytes, kHello);
}

// The Linux entry in slot 0 makes partition 0 mean a search for a FAT type, not simply the first
// entry. The VHD and dosemu cases wrap whole MBR disks, so the container and the partition table
// must both be resolved. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Forms, ImageForms,
    ::testing::Values(
        FormCase{"FloppyAtOffsetZero", bareFloppy, 0, FatType::fat12, "without a partition table"},
        FormCase{"Fat16AtSector63", [] { return mbrDisk(63, fat16(), 0x06); }, 0, FatType::fat16,
                 "MBR"},
        FormCase{"Fat32AtSector2048", [] { return mbrDisk(2048, fat32(), 0x0C); }, 0,
                 FatType::fat32, "MBR"},
        FormCase{"SecondPrimaryIsTheFirstFat", [] { return mbrDisk(2048, fat16(), 0x0E, 1); }, 0,
                 FatType::fat16, "MBR"},
        FormCase{"PartitionTwoByNumber", [] { return mbrDisk(2048, fat16(), 0x04, 1); }, 2,
                 FatType::fat16, "MBR"},
        FormCase{"LogicalDriveSix", logicalDisk, 6, FatType::fat16, "MBR"},
        FormCase{"FixedVhd", [] { return fixedVhd(mbrDisk(63, fat16(), 0x06)); }, 0,
                 FatType::fat16, "fixed VHD"},
        FormCase{"DynamicVhd", [] { return dynamicVhd(mbrDisk(2048, fat32(), 0x0B)); }, 0,
                 FatType::fat32, "dynamic VHD"},
        FormCase{"DynamicVhdOfAFloppy", [] { return dynamicVhd(bareFloppy(), 4096); }, 0,
                 FatType::fat12, "dynamic VHD"},
        FormCase{"Dosemu", [] { return dosemuImage(mbrDisk(63, fat16(), 0x06)); }, 0,
                 FatType::fat16, "dosemu"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageForms, FirstLogicalDriveIsFiveAndAPrimaryFatComesFirst) {
  SparseImage disk = logicalDisk();
  Mounted five = mountImage(disk, 5);
  ASSERT_TRUE(five) << five.problem();
  EXPECT_EQ(five->geometry().type, FatType::fat12);
  // The first logical drive was built without files, so an empty listing tells it from the second,
  // which holds HELLO.TXT.
  EXPECT_EQ(listDirectory(*five).entries.size(), 0u);
  // Without a primary FAT partition, the first logical FAT drive is the drive.
  Mounted first = mountImage(disk, 0);
  ASSERT_TRUE(first) << first.problem();
  EXPECT_EQ(first->geometry().type, FatType::fat12);
}

TEST(ImageForms, UnallocatedVhdBlocksReadAsZeros) {
  SparseImage disk;
  FatBuilder volume(disk, 0, fat16());
  // Clusters given to a file whose bytes were never written: in blocks the
  // table leaves unallocated.
  std::vector<std::uint32_t> clusters = volume.allocate(300);
  // The slot is added by hand because addFile would write the bytes and so allocate their blocks.
  // Clusters 2 to 301 lie in sectors 73 to 372, and AFTER.TXT follows at 373.
  volume.addSlot(FatBuilder::kRoot, slotOf("ZEROS.BIN", 0x20, clusters[0], 300 * 512));
  volume.addFile(FatBuilder::kRoot, "AFTER.TXT", kHello);
  SparseImage image = dynamicVhd(disk, 4096);
  // Keeps the test meaningful: only blocks 0, 2, 5 and 46 hold written sectors, so most of the
  // zeros must come from blocks missing in the table.
  ASSERT_LT(image.size(), disk.size());  // blocks were left out
  Mounted mounted = mountImage(image);
  ASSERT_TRUE(mounted) << mounted.problem();
  Listing root = listDirectory(*mounted);
  ASSERT_EQ(namesOf(root), (std::vector<std::string>{"ZEROS.BIN", "AFTER.TXT"}));
  EXPECT_EQ(readFile(*mounted, root.entries[0]).bytes, std::string(300 * 512, '\0'));
  EXPECT_EQ(readFile(*mounted, root.entries[1]).bytes, kHello);
}

// `magic` is a view with its own length, since several signatures contain NUL bytes.
struct RefusedCase {
  std::size_t at;
  std::string_view magic;
  const char* format;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.format; }

class RefusedFormats : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFormats, AreNamedWithTheConversion) {
  SparseImage image = bareFloppy();  // a sound volume behind the magic is not read either
  // The short signatures leave the boot parameters from byte 11 on intact, so the format has to be
  // recognised before the FAT volume is.
  image.write(GetParam().at, GetParam().magic);
  LocatedVolume located = locateVolume(image);
  EXPECT_EQ(located.source, nullptr);
  EXPECT_EQ(located.refusedFormat, GetParam().format);
  EXPECT_EQ(located.problem, std::string("a ") + GetParam().format +
                                 " image, which is not read; convert it with qemu-img convert -O "
                                 "raw IMAGE bbs.img");
}

// The last byte of the first two signatures is the version, big-endian, and alone tells QCOW2 from
// QCOW. The VDI signature lies at 0x40, not at the start.
INSTANTIATE_TEST_SUITE_P(
    Magic, RefusedFormats,
    ::testing::Values(RefusedCase{0, std::string_view("QFI\xfb\0\0\0\3", 8), "QCOW2"},
                      RefusedCase{0, std::string_view("QFI\xfb\0\0\0\1", 8), "QCOW"},
                      RefusedCase{0, "KDMV", "VMDK"},
                      RefusedCase{0, "# Disk DescriptorFile", "VMDK"},
                      RefusedCase{0x40, std::string_view("\x7f\x10\xda\xbe", 4), "VDI"},
                      RefusedCase{0, "vhdxfile", "VHDX"},
                      RefusedCase{0, std::string_view("QED\0", 4), "QED"}));

TEST(RefusedFormats, DifferencingVhd) {
  SparseImage image = dynamicVhd(bareFloppy(), 4096);
  // Sets the big-endian disk type to 4 in the copy at the front only; the checksum and the footer
  // at the end still belong to type 3.
  image.write(60, std::string_view("\0\0\0\4", 4));
  EXPECT_EQ(locateVolume(image).refusedFormat, "differencing VHD");
}

// `problem` is a part of the message, so wording around it may change without breaking a case.
struct ProblemCase {
  const char* name;
  std::function<SparseImage()> make;
  unsigned partition;
  const char* problem;
};

void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }

class DamagedForms : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(DamagedForms, AreRefusedWithWhatIsWrong) {
  SparseImage image = GetParam().make();
  Mounted m = mountImage(image, GetParam().partition);
  EXPECT_FALSE(m);
  EXPECT_NE(m.problem().find(GetParam().problem), std::string::npos) << m.problem();
}

// Takes the image by value and returns the patched copy, so a case can build and damage it in one
// expression.
SparseImage withBytes(SparseImage image, std::uint64_t at, std::string_view bytes) {
  image.write(at, bytes);
  return image;
}

// Each case starts from a sound image and damages one thing, or asks for a partition that is
// absent or not FAT. Patched VHD headers keep their old checksums, so a reader that checked those
// first would report another problem. Offset 540 is the table's entry count, 16 the footer's
// header offset and 19 the dosemu header's end.
INSTANTIATE_TEST_SUITE_P(
    Tables, DamagedForms,
    ::testing::Values(
        ProblemCase{"TooShort", [] { return SparseImage(100); }, 0, "too short"},
        ProblemCase{"Zeros", [] { return SparseImage(8192); }, 0,
                    "no FAT boot sector and no partition table"},
        ProblemCase{"ZeroSectorSize", [] { return withBytes(bareFloppy(), 11, std::string_view("\0\0", 2)); },
                    0, "sector size 0 is not 512"},
        ProblemCase{"TruncatedImage",
                    [] {
                      SparseImage image = bareFloppy();
                      // The boot sector still states 2880 sectors while the image now has 2879.
                      image.resize(image.size() - 512);
                      return image;
                    },
                    0, "shorter than its volume"},
        ProblemCase{"PartitionPastTheEnd",
                    [] {
                      SparseImage disk = mbrDisk(63, fat16(), 0x06);
                      // The sector count of the first entry; the disk itself has only 5136
                      // sectors.
                      disk.put32(446 + 12, 0x00FFFFFF);
                      return disk;
                    },
                    0, "partition 1 lies past the end of the image"},
        ProblemCase{"PartitionNotFat", [] { return mbrDisk(2048, fat16(), 0x06, 1); }, 1,
                    "partition 1 is of type 0x83, not FAT"},
        ProblemCase{"NoSuchPartition", [] { return mbrDisk(63, fat16(), 0x06); }, 3,
                    "no partition 3"},
        ProblemCase{"NoSuchLogicalDrive", logicalDisk, 7, "no partition 7"},
        ProblemCase{"NoFatPartition", [] { return mbrDisk(63, fat16(), 0x83); }, 0,
                    "holds no FAT partition"},
        ProblemCase{"BareVolumeHasNoPartitions", bareFloppy, 1,
                    "without a partition table, so no partition 1"},
        ProblemCase{"LogicalChainPastTheEnd",
                    [] {
                      SparseImage disk = logicalDisk();
                      // The link in the first logical table, at sector 4033: its second entry, 16
                      // bytes in, with the start at byte 8. Asking for drive 6 makes the reader
                      // follow it.
                      disk.put32((4096 - 63) * 512ull + 446 + 16 + 8, 0x7FFFFFFF);
                      return disk;
                    },
                    6, "chain of logical drives leads past the end"},
        ProblemCase{"VhdTablePastTheEnd",
                    [] {
                      SparseImage image = dynamicVhd(bareFloppy(), 4096);
                      // Big-endian sector 0x00FFFF00, far past the end. All ones would not do
                      // here, as that marks an unallocated block.
                      image.write(kDynamicVhdTableOffset, std::string_view("\x00\xFF\xFF\x00", 4));
                      return image;
                    },
                    0, "block table points past the end of the file"},
        ProblemCase{"VhdTableLongerThanTheFile",
                    [] { return withBytes(dynamicVhd(bareFloppy(), 4096), 540, std::string_view("\x10\0\0\0", 4)); }, 0,
                    "block table points past the end of the file"},
        ProblemCase{"VhdBlocksOverOneAnother",
                    [] {
                      // Every block of the disk at the first block's place.
                      SparseImage image = dynamicVhd(bareFloppy(), 4096);
                      std::vector<std::uint8_t> first = image.read(kDynamicVhdTableOffset, 4);
                      // 360 entries, the whole table. The first one is a valid place, so only the
                      // overlap is wrong.
                      for (std::uint64_t i = 0; i < 1440 * 1024 / 4096; ++i)
                        image.write(kDynamicVhdTableOffset + 4 * i, first);
                      return image;
                    },
                    0, "lays blocks over one another"},
        ProblemCase{"VhdHeaderPastTheEnd",
                    [] { return withBytes(dynamicVhd(bareFloppy(), 4096), 16, "\x10"); }, 0,
                    "header lies past the end of the file"},
        ProblemCase{"DosemuOffsetPastTheEnd",
                    [] { return withBytes(dosemuImage(bareFloppy()), 19, "\xFF\xFF\xFF\x7F"); }, 0,
                    "disk offset lies past the end"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorna::fat::test
