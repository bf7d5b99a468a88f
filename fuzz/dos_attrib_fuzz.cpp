// The DOS attribute byte from what the host keeps: user.DOSATTRIB in its two
// forms, the FAT driver's bits, the owner's write permission, dot names.
//
// Input: one byte of entry facts (bit 0 directory, bit 1 owner may write,
// bit 2 has FAT bits, bit 3 has a user.DOSATTRIB value), one byte of FAT
// bits, one byte of search mask, one byte for the name's length, the name,
// then the user.DOSATTRIB value.
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "platform/volume/folder/folder_attributes.h"

namespace {

constexpr std::uint8_t kTaken = vorna::kAttrReadOnly | vorna::kAttrHidden |
                                vorna::kAttrSystem | vorna::kAttrArchive;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x" and at least one hexadecimal digit: the low byte is in the last two
// digits of the run. Or NUL, at least 16 bytes, version 3 to 5 (16-bit
// little-endian at 2) and the bits at 12.
std::optional<std::uint8_t> model(std::string_view value) {
  if (value.size() >= 2 && value[0] == '0' && value[1] == 'x') {
    std::size_t end = 2;
    while (end < value.size() && hexValue(value[end]) >= 0) ++end;
    if (end == 2) return std::nullopt;
    int low = hexValue(value[end - 1]);
    if (end - 2 >= 2) low += 16 * hexValue(value[end - 2]);
    return std::uint8_t(low & kTaken);
  }
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(value[i]); };
  if (value.size() >= 16 && value[0] == '\0') {
    unsigned version = at(2) | unsigned(at(3)) << 8;
    if (version >= 3 && version <= 5) return std::uint8_t(at(12) & kTaken);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  vorna::fuzz::InputSplitter input(bytes, size);
  std::uint8_t factBits = input.byte();
  std::uint8_t volumeBits = input.byte();
  std::uint8_t mask = input.byte();
  std::string_view name = input.bytes(input.byte());
  std::string_view value = input.rest();

  std::optional<std::uint8_t> bits = vorna::bitsFromDosAttrib(value);
  FUZZ_CHECK(bits == model(value));

  vorna::FolderEntryFacts facts;
  facts.isDirectory = factBits & 1;
  facts.ownerMayWrite = factBits & 2;
  if (factBits & 4) facts.fileSystemBits = volumeBits;
  if (factBits & 8) facts.dosAttrib = value;
  std::uint8_t attributes = vorna::dosAttributes(name, facts);
  FUZZ_CHECK(((attributes & vorna::kAttrDirectory) != 0) == facts.isDirectory);
  FUZZ_CHECK((attributes & vorna::kAttrVolume) == 0);
  FUZZ_CHECK((attributes & 0xC0) == 0);
  std::uint8_t expected;
  if (facts.fileSystemBits) {
    expected = volumeBits & kTaken;
  } else {
    std::optional<std::uint8_t> kept = facts.dosAttrib ? model(value) : std::nullopt;
    expected = kept ? *kept : (!name.empty() && name[0] == '.' ? vorna::kAttrHidden : 0);
    if (!facts.ownerMayWrite) expected |= vorna::kAttrReadOnly;
  }
  FUZZ_CHECK((attributes & kTaken) == expected);

  // A search admits an entry when the mask holds each of its hidden, system
  // and directory bits; read-only and archive never matter; a volume-label
  // search finds nothing, since there are no labels.
  bool admits = vorna::searchMaskAdmits(mask, attributes);
  bool volumeSearch = (mask & vorna::kAttrVolume) != 0;
  std::uint8_t special = attributes & (vorna::kAttrHidden | vorna::kAttrSystem | vorna::kAttrDirectory);
  FUZZ_CHECK(admits == (!volumeSearch && (special & ~mask) == 0));
  FUZZ_CHECK(vorna::searchMaskAdmits(std::uint8_t(mask ^ 0x21), attributes) == admits);
  FUZZ_CHECK(vorna::searchMaskAdmits(mask, std::uint8_t(attributes ^ 0x21)) == admits);
  return 0;
}
