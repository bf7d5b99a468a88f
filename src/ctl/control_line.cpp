#include "ctl/control_line.h"

#include "platform/dos/blanks.h"
#include "platform/dos/cp437.h"

namespace vorna {
namespace {

// `text` upper-cased onto the end of `out`, the caller's buffer, whose room
// is reused from line to line.
void appendUpperCase(std::string_view text, std::string& out) {
  std::size_t start = out.size();
  out.append(text);
  for (std::size_t i = start; i < out.size(); ++i) out[i] = cp437Capital(out[i]);
}

}  // namespace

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
