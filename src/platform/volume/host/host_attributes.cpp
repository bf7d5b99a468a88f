#include "platform/volume/host/host_attributes.h"

namespace vorna {
namespace {

constexpr std::uint8_t kTakenFromDosAttrib =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

unsigned littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  unsigned value = 0;
  for (std::size_t i = size; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// DOSBox-X writes the hidden and system bits as the sidecar's size; its
// lowest bit turns the archive bit around, which is clear here without one.
std::uint8_t sidecarBits(std::uint64_t size) {
  std::uint8_t bits = std::uint8_t(size & (kAttrHidden | kAttrSystem));
  if (size & 1) bits ^= kAttrArchive;
  return bits;
}

}  // namespace

bool isAttributeSidecarName(std::string_view name) {
  return name.size() >= kAttributeSidecarPrefix.size() &&
         name.substr(0, kAttributeSidecarPrefix.size()) == kAttributeSidecarPrefix;
}

std::optional<std::uint8_t> bitsFromDosAttrib(std::string_view value) {
  if (value.size() >= 2 && value[0] == '0' && value[1] == 'x') {
    // Text form: "0x" and hexadecimal digits; only the low byte can matter.
    unsigned bits = 0;
    std::size_t digits = 0;
    for (std::size_t i = 2; i < value.size() && hexDigit(value[i]) >= 0; ++i, ++digits)
      bits = (bits << 4 | unsigned(hexDigit(value[i]))) & 0xFFFF;
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint8_t>(bits & kTakenFromDosAttrib);
  }
  // Binary form: NUL, a version number 3 to 5 at offset 2, the bits at 12.
  if (value.size() >= 16 && value[0] == '\0') {
    unsigned version = littleEndian(value, 2, 2);
    if (version >= 3 && version <= 5)
      return static_cast<std::uint8_t>(littleEndian(value, 12, 4) & kTakenFromDosAttrib);
  }
  return std::nullopt;
}

DosBitsSource dosBitsSource(std::string_view name, const HostEntryFacts& facts) {
  if (facts.fileSystemBits) return DosBitsSource::fileSystem;
  if (facts.dosAttrib && bitsFromDosAttrib(*facts.dosAttrib)) return DosBitsSource::dosAttrib;
  if (facts.sidecarSize) return DosBitsSource::sidecar;
  if (!name.empty() && name[0] == '.') return DosBitsSource::dotName;
  return DosBitsSource::none;
}

std::uint8_t dosAttributes(std::string_view name, const HostEntryFacts& facts) {
  std::uint8_t bits = 0;
  switch (dosBitsSource(name, facts)) {
    case DosBitsSource::fileSystem:
      // The file system keeps the real bits (a FAT mount, Windows); nothing else is consulted.
      bits = *facts.fileSystemBits & kTakenFromDosAttrib;
      return facts.isDirectory ? std::uint8_t(bits | kAttrDirectory) : bits;
    case DosBitsSource::dosAttrib:
      bits = *bitsFromDosAttrib(*facts.dosAttrib);
      break;
    case DosBitsSource::sidecar:
      bits = sidecarBits(*facts.sidecarSize);
      break;
    case DosBitsSource::dotName:
      bits = kAttrHidden;  // how Wine shows a dot name
      break;
    case DosBitsSource::none:
      break;
  }
  if (!facts.ownerMayWrite) bits |= kAttrReadOnly;
  if (facts.isDirectory) bits |= kAttrDirectory;
  return bits;
}

bool isReadOnlyForDos(bool ownerMayWrite, const std::optional<std::string>& dosAttrib) {
  if (!ownerMayWrite) return true;
  auto bits = dosAttrib ? bitsFromDosAttrib(*dosAttrib) : std::nullopt;
  return bits && (*bits & kAttrReadOnly);
}

}  // namespace vorna
