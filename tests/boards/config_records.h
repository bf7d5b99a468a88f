// Builds CONFIG.CTL contents record by record, for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorna::test {

inline std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(char(v));
  return text;
}

// A record header with its length bytes as written.
inline std::string rawHeader(std::uint8_t type, std::uint8_t lo, std::uint8_t hi) {
  return bytes({type, lo, hi});
}

// A record header for n data bytes: n = lo + 255 * hi.
inline std::string header(std::uint8_t type, std::size_t n) {
  return rawHeader(type, std::uint8_t(n % 255), std::uint8_t(n / 255));
}

inline std::string record(std::uint8_t type, std::string_view data) {
  return header(type, data.size()) + std::string(data);
}

// Version record data: major first, minor last, filler between.
inline std::string versionRecord(std::uint8_t major, std::uint8_t minor, std::size_t n = 2) {
  std::string data(n, '\x7e');
  data.front() = char(major);
  data.back() = char(minor);
  return record(0xFF, data);
}

// Board record data: the name filled out with blanks to 16 bytes, 4 unused
// bytes, the A3 and A4 flag bytes, then filler up to n bytes.
inline std::string boardData(std::string_view name, std::uint8_t a3 = 0, std::uint8_t a4 = 0,
                             std::size_t n = 40) {
  std::string data(name);
  data.resize(16, ' ');
  data += "\x01\x02\x03\x04";
  data.push_back(char(a3));
  data.push_back(char(a4));
  data.resize(n, '\x0a');
  return data;
}

inline std::string boardRecord(std::string_view name, std::uint8_t a3 = 0, std::uint8_t a4 = 0,
                               std::size_t n = 40) {
  return record(0x0A, boardData(name, a3, a4, n));
}

// A board record of only the first n data bytes.
inline std::string shortBoardRecord(std::string_view name, std::size_t n) {
  return record(0x0A, boardData(name, 0, 0, 22).substr(0, n));
}

}  // namespace vorna::test
