#include "platform/terminal/terminal_text.h"

#include <array>

#include "platform/dos/cp437.h"
#include "platform/dos/dos_name.h"

namespace vorna {
namespace {

// "IBM437", "CP850", "ibm866": a DOS code page (437, 737, 775, 850 to 869),
// in which 0x80-0x9F are letters and not control codes.
bool isDosCodePageName(std::string_view name) {
  if (name.size() > 3 && sameNameIgnoringCase(name.substr(0, 3), "IBM"))
    name.remove_prefix(3);
  else if (name.size() > 2 && sameNameIgnoringCase(name.substr(0, 2), "CP"))
    name.remove_prefix(2);
  else
    return false;
  if (name.size() != 3) return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  return name[0] == '4' || name[0] == '7' || name[0] == '8';
}

constexpr std::array<char, 256> makeSelfTable() {
  std::array<char, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) table[byte] = char(byte);
  return table;
}

// Every byte standing for itself, so a one-byte form needs no storage of its own.
constexpr std::array<char, 256> kSelf = makeSelfTable();

}  // namespace

TerminalCharset terminalCharsetNamed(std::string_view codeset) {
  if (sameNameIgnoringCase(codeset, "UTF-8") || sameNameIgnoringCase(codeset, "UTF8"))
    return TerminalCharset::utf8;
  if (isDosCodePageName(codeset)) return TerminalCharset::dosCodePage;
  return TerminalCharset::other;
}

std::string_view terminalForm(unsigned char byte, TerminalCharset charset) {
  if (charset == TerminalCharset::utf8) return cp437Glyph(byte);
  if (byte == '\t') return "\t";
  // Control codes would act on the terminal instead of being shown: 0x9B and
  // 0x9D start sequences just as ESC does where 0x80-0x9F are controls.
  if (byte < 0x20 || byte == 0x7F) return "?";
  if (charset == TerminalCharset::other && byte >= 0x80 && byte < 0xA0) return "?";
  return {&kSelf[byte], 1};
}

}  // namespace vorna
