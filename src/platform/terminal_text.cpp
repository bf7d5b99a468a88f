#include "platform/terminal_text.h"

#include <array>

#include "platform/cp437.h"

namespace vorna {
namespace {

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

// "IBM437", "CP850", "ibm866": a DOS code page (437, 737, 775, 850 to 869),
// in which 0x80-0x9F are letters and not control codes.
bool isDosCodePageName(std::string_view name) {
  if (name.size() > 3 && sameIgnoringCase(name.substr(0, 3), "IBM"))
    name.remove_prefix(3);
  else if (name.size() > 2 && sameIgnoringCase(name.substr(0, 2), "CP"))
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
  if (sameIgnoringCase(codeset, "UTF-8") || sameIgnoringCase(codeset, "UTF8"))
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
