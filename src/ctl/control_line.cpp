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

// `text` upper-cased onto the end of `out`, the caller's buffer, whose room
// is reused from line to line.
void appendUpperCase(std::string_view text, std::string& out) {
  std::size_t start = out.size();
  out.append(text);
  for (std::size_t i = start; i < out.size(); ++i) out[i] = cp437Capital(out[i]);
}

}  // namespace

char cp437Capital(char byte) {
  return static_cast<char>(kUpperCase[static_cast<unsigned char>(byte)]);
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
  const ControlKeyInfo* info = findControlKey(controlKey);
  return info ? info->key : ControlKey::none;
}

ControlLineParts analyseControlLine(std::string_view controlLine, std::string& upperLine) {
  ControlLineParts parts;
  if (!mayHoldControlKey(controlLine)) return parts;
  std::size_t keyEnd = controlLine.find(':') + 1;
  parts.keyed = true;

  // Room for the whole line first, so that views into it stay valid while
  // the value is appended.
  upperLine.clear();
  upperLine.reserve(controlLine.size());
  appendUpperCase(controlLine.substr(0, keyEnd), upperLine);
  parts.controlKey = trimBlanks(upperLine);
  const ControlKeyInfo* info = findControlKey(parts.controlKey);
  // The key decides whether the value is wanted at all, so the rest of a
  // line with an unknown key is never upper-cased.
  if (!info) return parts;
  parts.key = info->key;
  parts.counts = info->counts;

  appendUpperCase(controlLine.substr(keyEnd), upperLine);
  std::string_view plainRest = controlLine.substr(keyEnd);
  std::string_view upperRest = std::string_view(upperLine).substr(keyEnd);
  parts.upperValue = trimBlanks(upperRest);
  parts.plainValue = trimBlanks(plainRest);
  parts.pathValue = trimLeadingBlanks(plainRest);
  parts.switchValue = trimLeadingBlanks(upperRest);
  return parts;
}

}  // namespace vorna
