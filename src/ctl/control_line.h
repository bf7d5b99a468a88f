// Taking one VORNA.CTL line apart: comment or not, its key, and the four forms
// of its value that the key checks use. Pure byte-string work with no file or
// console access, so that it can be tested and fuzzed on its own.
#pragma once

#include <string>
#include <string_view>

#include "ctl/control_keys.h"

namespace vorna {

// One line taken apart. The views point into the analysed line and into the
// caller's upper-case buffer, and are valid while both stay unchanged.
struct ControlLineParts {
  bool keyed = false;              // not a comment, and holds a colon
  ControlKey key = ControlKey::none;
  std::size_t counts = kRequiredKeyCount;  // the required key it counts for
  std::string_view controlKey;     // upper case, up to the first colon, trimmed
  std::string_view upperValue;     // upper case, trimmed at both ends
  std::string_view plainValue;     // as written, trimmed at both ends
  std::string_view pathValue;      // as written, leading blanks trimmed
  std::string_view switchValue;    // upper case, leading blanks trimmed
};

// The cheap first test, made on every line before analyseControlLine: false
// for a comment and for a line without a colon, which carry no key.
inline bool mayHoldControlKey(std::string_view controlLine) {
  return !controlLine.empty() && controlLine.front() != ';' &&
         controlLine.find(':') != std::string_view::npos;
}

// A line whose first byte is ";" is a comment, and a line without a colon
// carries no key: both come back with `keyed` false and nothing else set.
// Otherwise `controlKey` and `key` are set; the four value forms only for a
// known key (for any other key they stay empty). `upperLine` receives the
// upper-cased line, or only its key part when the key is unknown.
ControlLineParts analyseControlLine(std::string_view controlLine, std::string& upperLine);

}  // namespace vorna
