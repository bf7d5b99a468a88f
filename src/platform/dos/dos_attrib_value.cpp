/*
 * Decodes an extended-attribute value into DOS bits and joins its read-only bit with the owner's
 * write permission. The first bytes choose between a text and a binary form; a value that fits
 * neither yields nothing, and the permission alone then decides.
 */
#include "platform/dos/dos_attrib_value.h"

#include "platform/dos/dos_attributes.h"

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

// Works from the highest byte down, so the bytes 03 00 give 3. The caller must have checked that
// at + size lies within bytes.
unsigned littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  unsigned value = 0;
  for (std::size_t i = size; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::optional<std::uint8_t> bitsFromDosAttrib(std::string_view value) {
  if (value.size() >= 2 && value[0] == '0' && value[1] == 'x') {
    // Text form: "0x" and hexadecimal digits; only the low byte can matter.
    unsigned bits = 0;
    // Counted apart from the value, because 0x0 is usable with no bit set while a bare 0x is not.
    std::size_t digits = 0;
    // Ends at the first byte that is no hexadecimal digit. 0x21 runs through 2 to 0x21, read-only
    // and archive.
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

bool isReadOnlyForDos(bool ownerMayWrite, const std::optional<std::string>& dosAttrib) {
  if (!ownerMayWrite) return true;
  auto bits = dosAttrib ? bitsFromDosAttrib(*dosAttrib) : std::nullopt;
  return bits && (*bits & kAttrReadOnly);
}

}  // namespace vorna
