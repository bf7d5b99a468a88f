// Equality of byte strings that may be long (a console holding 32,750-byte
// lines is hundreds of kilobytes), told so that a failure can be read: the
// sizes, the first offset at which they differ and the bytes around it,
// instead of both texts whole. Short texts are shown whole as well.
//
//   EXPECT_PRED_FORMAT2(sameBytes, run.console, consoleText(lines));
//   EXPECT_PRED_FORMAT2(sameBytes, run.log, logText(lines));  // a missing file fails
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vorna::test {

// Bytes of `text` from `begin` to `end`, quoted; bytes outside printable
// ASCII as \xNN, so that blanks, NUL, CR and LF can be told apart.
inline std::string quotedBytes(std::string_view text, std::size_t begin, std::size_t end) {
  std::string shown = "\"";
  for (std::size_t i = begin; i < end && i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += char(c);
    } else if (c >= 0x20 && c < 0x7f) {
      shown += char(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown + "\"";
}

// The 24 bytes before `at`, a bar, and the 24 bytes from `at` on.
inline std::string bytesAround(std::string_view text, std::size_t at) {
  constexpr std::size_t kSide = 24;
  std::size_t begin = at > kSide ? at - kSide : 0;
  return (begin > 0 ? "..." : "") + quotedBytes(text, begin, at) + " | " +
         quotedBytes(text, at, at + kSide) + (at + kSide < text.size() ? "..." : "");
}

inline ::testing::AssertionResult sameBytes(const char* actualText, const char* expectedText,
                                            std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  constexpr std::size_t kShownWhole = 512;
  std::size_t at = std::size_t(
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
      actual.begin());
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << actualText << " and " << expectedText << " differ: sizes " << actual.size()
          << " and " << expected.size() << ", first difference at offset " << at << "\n  "
          << actualText << ": " << bytesAround(actual, at) << "\n  " << expectedText << ": "
          << bytesAround(expected, at);
  if (actual.size() <= kShownWhole && expected.size() <= kShownWhole)
    failure << "\n  whole, " << actualText << ": " << quotedBytes(actual, 0, actual.size())
            << "\n  whole, " << expectedText << ": " << quotedBytes(expected, 0, expected.size());
  return failure;
}

// A file read back, such as the log: nothing (no such file) differs from any bytes.
template <class File>
  requires(std::same_as<File, std::optional<std::string>>)
::testing::AssertionResult sameBytes(const char* actualText, const char* expectedText,
                                     const File& actual, std::string_view expected) {
  if (!actual)
    return ::testing::AssertionFailure() << actualText << " is missing; " << expectedText
                                         << " has " << expected.size() << " bytes";
  return sameBytes(actualText, expectedText, std::string_view(*actual), expected);
}

}  // namespace vorna::test
