#include "ctl/control_line.h"

#include <array>

namespace vorna {
namespace {

constexpr char kBlank = ' ';

constexpr std::array<unsigned char, 256> makeUpperCaseTable() {
  std::array<unsigned char, 256> table{};
  for (unsigned i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (unsigned c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  // The code-page-437 letters with a capital of their own.
  table[0x84] = 0x8E;  // a umlaut
  table[0x94] = 0x99;  // o umlaut
  table[0x81] = 0x9A;  // u umlaut
  table[0x82] = 0x90;  // e acute
  table[0xA4] = 0xA5;  // n tilde
  table[0x86] = 0x8F;  // a ring
  table[0x87] = 0x80;  // c cedilla
  return table;
}

constexpr std::array<unsigned char, 256> kUpperCase = makeUpperCaseTable();

struct KnownKey {
  std::string_view text;
  ControlKey key;
};

constexpr KnownKey kKnownKeys[] = {
    {"UUCICO:", ControlKey::uucico},
    {"SCAN MINUTES:", ControlKey::scanMinutes},
    {"MINUTES:", ControlKey::minutes},
    {"HOST:", ControlKey::host},
    {"DOMAIN:", ControlKey::domain},
    {"ORGANIZATION:", ControlKey::organization},
    {"BOARD:", ControlKey::board},
    {"TOPIC BOARD:", ControlKey::topicBoard},
    {"UUCPIN:", ControlKey::uucpIn},
    {"UUCPOUT:", ControlKey::uucpOut},
    {"ENCLOSURE:", ControlKey::enclosure},
    {"USERLOG:", ControlKey::userLog},
    {"LOGFILE:", ControlKey::logFile},
    {"MAIL LOG:", ControlKey::mailLog},
    {"UUCPNAME:", ControlKey::uucpName},
    {"FTPMAIL:", ControlKey::ftpMail},
};

}  // namespace

char upperCaseByte(char byte) {
  return static_cast<char>(kUpperCase[static_cast<unsigned char>(byte)]);
}

void upperCaseInto(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& byte : out) byte = upperCaseByte(byte);
}

std::string_view trimLeadingBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlank);
  return first == std::string_view::npos ? text : text.substr(first);
}

std::string_view trimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

ControlKey recognizeControlKey(std::string_view controlKey) {
  for (const KnownKey& known : kKnownKeys)
    if (controlKey == known.text) return known.key;
  return ControlKey::none;
}

ControlLineParts analyseControlLine(std::string_view controlLine, std::string& upperLine) {
  ControlLineParts parts;
  if (!controlLine.empty() && controlLine.front() == ';') return parts;
  std::size_t colon = controlLine.find(':');
  if (colon == std::string_view::npos) return parts;
  parts.keyed = true;

  // The key decides whether the value is wanted at all, so the rest of a
  // line with an unknown key is never upper-cased.
  upperCaseInto(controlLine.substr(0, colon + 1), upperLine);
  parts.controlKey = trimBlanks(upperLine);
  parts.key = recognizeControlKey(parts.controlKey);
  if (parts.key == ControlKey::none) return parts;

  upperLine.resize(controlLine.size());
  for (std::size_t i = colon + 1; i < controlLine.size(); ++i)
    upperLine[i] = upperCaseByte(controlLine[i]);
  std::string_view plainRest = controlLine.substr(colon + 1);
  std::string_view upper(upperLine);
  std::string_view upperRest = upper.substr(colon + 1);
  parts.controlKey = trimBlanks(upper.substr(0, colon + 1));
  parts.upperValue = trimBlanks(upperRest);
  parts.plainValue = trimBlanks(plainRest);
  parts.pathValue = trimLeadingBlanks(plainRest);
  parts.switchValue = trimLeadingBlanks(upperRest);
  return parts;
}

}  // namespace vorna
