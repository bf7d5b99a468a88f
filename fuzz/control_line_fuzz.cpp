// Taking a VORNA.CTL line apart, compared with a model written from the rule:
// a line whose first byte is ";" is a comment; a line without ":" has no key;
// otherwise the key is the upper-cased text up to and including the first
// colon, blanks (spaces only) trimmed at both ends, and for the sixteen known
// keys the value after that colon comes in four forms: upper-cased and
// trimmed, as written and trimmed, as written with leading blanks trimmed,
// upper-cased with leading blanks trimmed. Upper-casing maps a-z and seven
// code-page-437 letters to their capitals and leaves every other byte alone.
//
// The views must point into the line or the caller's upper-case buffer, and
// the buffer, reused for a second line, must carry nothing over.
#include <string>
#include <string_view>
#include <utility>

#include "ctl/control_line.h"
#include "fuzz_check.h"

namespace {

using vorna::ControlKey;

unsigned char upperModel(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 0x84: return 0x8E;
    case 0x94: return 0x99;
    case 0x81: return 0x9A;
    case 0x82: return 0x90;
    case 0xA4: return 0xA5;
    case 0x86: return 0x8F;
    case 0x87: return 0x80;
    default: return c;
  }
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upperModel(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Blanks in front of the first other byte; a text of blanks alone keeps them,
// since all of them are trailing blanks too.
std::string_view leadingTrimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? text : text.substr(first);
}

ControlKey keyModel(std::string_view controlKey) {
  static constexpr std::pair<std::string_view, ControlKey> kKeys[] = {
      {"UUCICO:", ControlKey::uucico},     {"SCAN MINUTES:", ControlKey::scanMinutes},
      {"MINUTES:", ControlKey::minutes},   {"HOST:", ControlKey::host},
      {"DOMAIN:", ControlKey::domain},     {"ORGANIZATION:", ControlKey::organization},
      {"BOARD:", ControlKey::board},       {"TOPIC BOARD:", ControlKey::topicBoard},
      {"UUCPIN:", ControlKey::uucpIn},     {"UUCPOUT:", ControlKey::uucpOut},
      {"ENCLOSURE:", ControlKey::enclosure}, {"USERLOG:", ControlKey::userLog},
      {"LOGFILE:", ControlKey::logFile},   {"MAIL LOG:", ControlKey::mailLog},
      {"UUCPNAME:", ControlKey::uucpName}, {"FTPMAIL:", ControlKey::ftpMail},
  };
  for (const auto& [text, key] : kKeys)
    if (text == controlKey) return key;
  return ControlKey::none;
}

bool inside(std::string_view part, std::string_view whole) {
  if (part.empty()) return true;
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void checkLine(std::string_view line, std::string& upperLine) {
  vorna::ControlLineParts parts = vorna::analyseControlLine(line, upperLine);
  std::size_t colon = line.find(':');
  bool keyed = !(!line.empty() && line[0] == ';') && colon != std::string_view::npos;
  FUZZ_CHECK(parts.keyed == keyed);
  if (!keyed) {
    FUZZ_CHECK(parts.key == ControlKey::none);
    FUZZ_CHECK(parts.controlKey.empty() && parts.upperValue.empty() && parts.plainValue.empty() &&
               parts.pathValue.empty() && parts.switchValue.empty());
    return;
  }
  std::string upperKeyPart = upper(line.substr(0, colon + 1));
  FUZZ_CHECK(parts.controlKey == trimmed(upperKeyPart));
  FUZZ_CHECK(parts.key == keyModel(parts.controlKey));
  FUZZ_CHECK(inside(parts.controlKey, upperLine));
  if (parts.key == ControlKey::none) {
    FUZZ_CHECK(parts.upperValue.empty() && parts.plainValue.empty() && parts.pathValue.empty() &&
               parts.switchValue.empty());
    return;
  }
  FUZZ_CHECK(upperLine == upper(line));
  std::string_view rest = line.substr(colon + 1);
  std::string upperRest = upper(rest);
  FUZZ_CHECK(parts.upperValue == trimmed(upperRest));
  FUZZ_CHECK(parts.plainValue == trimmed(rest));
  FUZZ_CHECK(parts.pathValue == leadingTrimmed(rest));
  FUZZ_CHECK(parts.switchValue == leadingTrimmed(upperRest));
  // The values are views of the text after the first colon, never copies
  // that could outlive it and never reaching back into the key.
  std::string_view upperView(upperLine);
  FUZZ_CHECK(inside(parts.plainValue, rest) && inside(parts.pathValue, rest));
  FUZZ_CHECK(inside(parts.upperValue, upperView.substr(colon + 1)));
  FUZZ_CHECK(inside(parts.switchValue, upperView.substr(colon + 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  // Three lines through one buffer, as the scan reuses it: the whole input
  // (the scan never hands over a CR, but the analysis must not care), then
  // the parts before and after its first CR, so that the buffer shrinks and
  // grows again.
  std::size_t cr = data.find('\r');
  std::string_view first = data.substr(0, cr);
  std::string_view second = cr == std::string_view::npos ? std::string_view() : data.substr(cr + 1);
  std::string upperLine;
  checkLine(data, upperLine);
  checkLine(first, upperLine);
  checkLine(second, upperLine);
  return 0;
}
