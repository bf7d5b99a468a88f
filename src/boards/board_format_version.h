// The board system's configuration format version, from CONFIG.CTL's version record.
#pragma once

#include <cstdint>
#include <string>

namespace vorna {

// Major and minor version bytes; 0 and 0 until a version record is read.
struct BoardFormatVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

// The version as the decimal number "major.minor" in its shortest form:
// 1 and 20 give "1.2", 2 and 0 give "2", 0 and 5 give ".5", 0 and 0 give "0".
std::string versionText(BoardFormatVersion version);

}  // namespace vorna
