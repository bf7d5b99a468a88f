// What the Windows test support shares: the Win32 headers without their
// clashing macros, paths for the wide calls, failing with the system's error
// code, reading a handle to its end.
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

// A path of the tests' own (absolute, with backslashes) in the form the wide
// calls take: converted as the narrow calls convert it, with the long-path
// prefix when it is too long for them.
inline std::wstring wideForm(const std::string& path) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, path.data(), int(path.size()), nullptr, 0);
  std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, path.data(), int(path.size()), wide.data(), n);
  if (wide.size() >= 240 && wide.compare(0, 4, L"\\\\?\\") != 0) wide.insert(0, L"\\\\?\\");
  return wide;
}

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
