// DOS attribute bytes from what a host keeps for DOS.
#include "platform/volume/folder/folder_attributes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorna {
namespace {

using namespace std::string_literals;

// One raw value and the bits it should give. An absent `bits` means the value is unusable, which
// differs from 0x00, a usable value that sets nothing.
struct AttribCase {
  // Holds the bytes with any NULs inside them. A literal with a NUL needs the `s` suffix, since a
  // plain one would be cut at the first NUL and a binary row would arrive empty.
  std::string value;
  std::optional<std::uint8_t> bits;
};

// Both forms keep only the bits in 0x27. In the text form the digits run up to the first character
// that is not hexadecimal, so "0x3junk" gives 3, and "0x12345" has the low byte 0x45, of which
// 0x05 remains. In the binary form the numbers are little-endian: 37 01 00 80 at offset 12 has the
// low byte 0x37 and gives 0x27, and the version bytes 04 01 are refused because both bytes count.
TEST(FolderAttributes, ReadsBothFormsOfTheExtendedAttribute) {
  // In the row with trailing data, the `t` ends the escape `\x00`. Text starting with a
  // hexadecimal digit there would be taken into the escape and change the bytes.
  const AttribCase cases[] = {
      // Text form: "0x" and hexadecimal digits; only RO, H, S and A count.
      {"0x1", 0x01},
      {"0x2", 0x02},
      {"0x4", 0x04},
      {"0x20", 0x20},
      {"0x22", 0x22},
      {"0x20\0"s, 0x20},  // as Samba stores it, with its NUL
      {"0x2f", 0x27},
      {"0x2F", 0x27},
      {"0X2", std::nullopt},  // the prefix is a small x only
      {"0xff", 0x27},
      {"0x10", 0x00},  // the directory bit comes from the entry's type
      {"0x8", 0x00},   // and there is no volume label
      {"0x0", 0x00},
      {"0x00000001", 0x01},
      {"0x12345", 0x05},
      {"0x3junk", 0x03},
      {"0x", std::nullopt},
      {"0xg1", std::nullopt},
      {"0x\0"s, std::nullopt},
      {"", std::nullopt},
      {"1", std::nullopt},
      {"x1", std::nullopt},
      {" 0x1", std::nullopt},
      {"00x1", std::nullopt},
      // Binary form: NUL first, at least 16 bytes, version 3 to 5 at offset 2,
      // the bits at offset 12.
      {"\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x22\x00\x00\x00"s, 0x22},
      {"\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"s, 0x01},
      {"\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x24\x00\x00\x00"s, 0x24},
      {"\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x37\x01\x00\x80"s, 0x27},
      {"\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x02\x00\x00\x00trailing data"s, 0x02},
      {"\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x00\x00\x00\x00"s, 0x00},
      {"\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"s, std::nullopt},
      {"\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"s, std::nullopt},
      {"\x00\x00\x04\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"s, std::nullopt},
      {"\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x22\x00\x00"s, std::nullopt},
      {"\x01\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x22\x00\x00\x00"s, std::nullopt},
  };
  for (const AttribCase& c : cases) {
    auto bits = bitsFromDosAttrib(c.value);
    // -1 lies outside the range of a byte, so an unusable value can never compare equal to a
    // usable 0x00.
    EXPECT_EQ(bits ? int(*bits) : -1, c.bits ? int(*c.bits) : -1)
        << testing::PrintToString(c.value);
  }
}

// What is known of one entry, and the whole attribute byte it should give, with the directory bit
// and the read-only bit included.
struct EntryCase {
  std::string name;
  bool isDirectory;
  bool ownerMayWrite;
  std::optional<std::string> dosAttrib;
  std::optional<std::uint8_t> fileSystemBits;
  std::uint8_t expected;
};

// The sources are ranked: file system bits first, then a usable attribute value, then the dot
// name. The directory bit follows the entry's type, and a file its owner may not write gains 0x01.
// So ".profile" with "junk" and no write permission falls back to the dot rule, 0x02, and ends as
// 0x03.
TEST(FolderAttributes, AttributeByteOfAnEntry) {
  // The 16 bytes of the binary form, with hidden (0x02) and archive (0x20) together at offset 12.
  const std::string binaryHiddenArchive =
      "\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x22\x00\x00\x00"s;
  const EntryCase cases[] = {
      {"FILE.TXT", false, true, std::nullopt, std::nullopt, 0x00},
      {"FILE.TXT", false, false, std::nullopt, std::nullopt, 0x01},
      {"DIR", true, true, std::nullopt, std::nullopt, 0x10},
      {"DIR", true, false, std::nullopt, std::nullopt, 0x11},
      {"FILE.TXT", false, true, "0x1", std::nullopt, 0x01},
      {"FILE.TXT", false, true, "0x6", std::nullopt, 0x06},
      {"FILE.TXT", false, false, "0x20", std::nullopt, 0x21},
      {"FILE.TXT", false, true, binaryHiddenArchive, std::nullopt, 0x22},
      {"FILE.TXT", false, true, "0x10", std::nullopt, 0x00},
      {"DIR", true, true, "0x0", std::nullopt, 0x10},
      {"DIR", true, true, "0x2", std::nullopt, 0x12},
      // A dot name is hidden only when no usable value says otherwise.
      {".profile", false, true, std::nullopt, std::nullopt, 0x02},
      {".git", true, true, std::nullopt, std::nullopt, 0x12},
      {".profile", false, true, "0x0", std::nullopt, 0x00},
      {".profile", false, true, "0x20", std::nullopt, 0x20},
      {".profile", false, true, "0x", std::nullopt, 0x02},
      {".profile", false, false, "junk", std::nullopt, 0x03},
      {"FILE.TXT", false, true, "0x", std::nullopt, 0x00},
      // On a FAT mount the driver's own bits decide, and only they.
      {"FILE.TXT", false, true, std::nullopt, 0x21, 0x21},
      {"FILE.TXT", false, true, "0x2", 0x00, 0x00},
      {".profile", false, true, std::nullopt, 0x00, 0x00},
      {"FILE.TXT", false, true, std::nullopt, 0x18, 0x00},
      {"DIR", true, true, std::nullopt, 0x12, 0x12},
      {"DIR", true, true, std::nullopt, 0x00, 0x10},
  };
  for (const EntryCase& c : cases) {
    FolderEntryFacts facts;
    facts.isDirectory = c.isDirectory;
    facts.ownerMayWrite = c.ownerMayWrite;
    // The view takes its length from the string, so NULs inside the value are kept. It points into
    // `cases`, which outlives `facts`. Without a value the field stays as constructed, which is
    // not the same as an empty value.
    if (c.dosAttrib) facts.dosAttrib = std::string_view(*c.dosAttrib);
    facts.fileSystemBits = c.fileSystemBits;
    EXPECT_EQ(int(dosAttributes(c.name, facts)), int(c.expected))
        << c.name << ' ' << testing::PrintToString(c.dosAttrib);
  }
}

// There is no field for write permission here. `sidecarSize` tells an absent sidecar from an empty
// one: for ".profile" an empty one gives 0x00, an absent one leaves the dot rule and 0x02.
struct SidecarCase {
  std::string name;
  bool isDirectory;
  std::optional<std::string> dosAttrib;
  std::optional<std::uint8_t> fileSystemBits;
  std::optional<std::uint64_t> sidecarSize;
  std::uint8_t expected;
  // Tells apart rows that give the same byte for different reasons, such as the several that
  // expect 0x00.
  DosBitsSource source;
};

// A sidecar's size carries hidden (2) and system (4); 1 turns the archive bit
// around. It counts only without a usable user.DOSATTRIB, and in place of the
// rule for dot names.
TEST(FolderAttributes, SidecarSizeCarriesTheBits) {
  using enum DosBitsSource;
  // Size 3 is 1 + 2: the archive bit turns from off to on and hidden is added, 0x20 | 0x02 = 0x22.
  // With "0x20" and size 1 the byte stays 0x20, because a usable value shuts the sidecar out and
  // nothing is turned around.
  const SidecarCase cases[] = {
      {"FILE.TXT", false, std::nullopt, std::nullopt, 0, 0x00, sidecar},
      {"FILE.TXT", false, std::nullopt, std::nullopt, 2, 0x02, sidecar},
      {"FILE.TXT", false, std::nullopt, std::nullopt, 4, 0x04, sidecar},
      {"FILE.TXT", false, std::nullopt, std::nullopt, 6, 0x06, sidecar},
      {"FILE.TXT", false, std::nullopt, std::nullopt, 1, 0x20, sidecar},
      {"FILE.TXT", false, std::nullopt, std::nullopt, 3, 0x22, sidecar},
      {"FILE.TXT", false, std::nullopt, std::nullopt, 0x39, 0x20, sidecar},  // only bits 1, 2, 4
      {"DIR", true, std::nullopt, std::nullopt, 2, 0x12, sidecar},
      {".profile", false, std::nullopt, std::nullopt, 0, 0x00, sidecar},
      {".profile", false, std::nullopt, std::nullopt, std::nullopt, 0x02, dotName},
      {"FILE.TXT", false, "0x0", std::nullopt, 6, 0x00, dosAttrib},
      {"FILE.TXT", false, "0x20", std::nullopt, 1, 0x20, dosAttrib},
      {"FILE.TXT", false, "0x", std::nullopt, 2, 0x02, sidecar},
      {"FILE.TXT", false, std::nullopt, 0x00, 2, 0x00, fileSystem},
      {"FILE.TXT", false, std::nullopt, std::nullopt, std::nullopt, 0x00, none},
  };
  for (const SidecarCase& c : cases) {
    // `ownerMayWrite` keeps its default, and the expected bytes rely on that default adding no
    // read-only bit.
    FolderEntryFacts facts;
    facts.isDirectory = c.isDirectory;
    if (c.dosAttrib) facts.dosAttrib = std::string_view(*c.dosAttrib);
    facts.fileSystemBits = c.fileSystemBits;
    facts.sidecarSize = c.sidecarSize;
    SCOPED_TRACE(c.name + " " + testing::PrintToString(c.dosAttrib) + " " +
                 testing::PrintToString(c.sidecarSize));
    EXPECT_EQ(int(dosAttributes(c.name, facts)), int(c.expected));
    // Asked with the same facts as the byte above, so the source named has to fit the bits given.
    EXPECT_EQ(dosBitsSource(c.name, facts), c.source);
  }
}

// The prefix must stand at the very start, complete and in capitals; what follows it is free and
// may be nothing.
TEST(FolderAttributes, SidecarNames) {
  EXPECT_TRUE(isAttributeSidecarName(".DBLOCALFILE_ATR_VORNA.CTL"));
  EXPECT_TRUE(isAttributeSidecarName(".DBLOCALFILE_ATR_"));
  EXPECT_FALSE(isAttributeSidecarName(".dblocalfile_atr_VORNA.CTL"));  // the host's bytes
  EXPECT_FALSE(isAttributeSidecarName(".DBLOCALFILE_AT"));
  EXPECT_FALSE(isAttributeSidecarName("X.DBLOCALFILE_ATR_A"));
}

}  // namespace
}  // namespace vorna
