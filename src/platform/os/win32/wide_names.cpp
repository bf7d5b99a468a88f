#include "platform/os/win32/wide_names.h"

#include <algorithm>
#include <climits>

namespace vorna::os::win32 {
namespace {

// Paths this long or longer get the long-path prefix. Below it every call
// takes the path as it is, CreateDirectory too, which keeps room for an 8.3
// name under MAX_PATH.
constexpr std::size_t kLongPath = 240;

// The narrow calls convert in the ANSI code page, unless the process has
// switched its file calls to the OEM one.
UINT fileNameCodePage() { return ::AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

bool startsWith(std::wstring_view text, std::wstring_view front) {
  return text.substr(0, front.size()) == front;
}

bool hasDriveLetter(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// The path made full as the system makes a path that it takes without the
// prefix ("." and "..", a relative path, trailing dots and blanks of a
// name), since with the prefix it takes the path exactly as it stands.
// Empty when the system cannot make it.
std::wstring fullPath(const std::wstring& path) {
  DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return {};
  full.resize(n);
  return full;
}

}  // namespace

std::wstring wideText(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) return {};
  UINT page = fileNameCodePage();
  int n = ::MultiByteToWideChar(page, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(std::size_t(n), L'\0');
  ::MultiByteToWideChar(page, 0, bytes.data(), int(bytes.size()), wide.data(), n);
  return wide;
}

std::string narrowText(std::wstring_view wide) {
  if (wide.empty() || wide.size() > std::size_t(INT_MAX)) return {};
  UINT page = fileNameCodePage();
  int n = ::WideCharToMultiByte(page, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                nullptr);
  if (n <= 0) return {};
  std::string bytes(std::size_t(n), '\0');
  ::WideCharToMultiByte(page, 0, wide.data(), int(wide.size()), bytes.data(), n, nullptr,
                        nullptr);
  return bytes;
}

std::size_t narrowName(const WCHAR* wide, char (&bytes)[kNameBytes]) {
  int n = ::WideCharToMultiByte(fileNameCodePage(), 0, wide, -1, bytes, int(kNameBytes), nullptr,
                                nullptr);
  return n > 0 ? std::size_t(n - 1) : 0;  // without its NUL
}

std::wstring widePath(std::string_view hostPath) {
  std::wstring path = wideText(hostPath);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (path.size() == 2 && hasDriveLetter(path)) path += L'\\';
  // A path that has a prefix already (a device's "\\.\" too) stands as it is.
  if (path.size() < kLongPath || startsWith(path, L"\\\\?\\") || startsWith(path, L"\\\\.\\"))
    return path;
  std::wstring full = fullPath(path);
  if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  if (hasDriveLetter(full)) return L"\\\\?\\" + full;
  return path;  // the call that takes it tells why it cannot be had
}

}  // namespace vorna::os::win32
