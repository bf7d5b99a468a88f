// What the Windows test support shares: the Win32 headers without their
// clashing macros, failing with the system's error code, reading a handle to
// its end.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <stdexcept>
#include <string>

namespace vorna::test {

[[noreturn]] inline void failWin32(const std::string& what) {
  throw std::runtime_error(what + " (Windows error " + std::to_string(::GetLastError()) + ")");
}

// Every byte `handle` gives until its end or an error.
inline std::string readAll(HANDLE handle) {
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  return bytes;
}

}  // namespace vorna::test
