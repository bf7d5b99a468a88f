// The process on Windows: environment, working directory, clock, local time.
#include "platform/os/process.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/os/win32/win32_common.h"

namespace vorna::os {

using namespace win32;

// Windows passes the standard handles by value: no file the program opens
// can take their place, and a missing one only makes its writes fail.
void guardStandardDescriptors() {}

std::optional<std::string> environment(const char* name) {
  std::string value(256, '\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    DWORD n = ::GetEnvironmentVariableA(name, value.data(), DWORD(value.size()));
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.resize(n);  // n is the size needed, its NUL included
  }
}

std::vector<std::string> environmentNames() { return {}; }

std::optional<std::string> workingDirectory(int& error) {
  DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring path(n, L'\0');
  if (n == 0 || (n = ::GetCurrentDirectoryW(n, path.data())) == 0 || n >= path.size()) {
    error = int(::GetLastError());
    return std::nullopt;
  }
  path.resize(n);
  return canonicalPath(narrowText(path));
}

namespace {

// Where the components of a full Win32 path begin: after "X:\" or after
// "\\server\share\" (the long-path prefix already taken off).
std::size_t rootLength(const std::string& path) {
  if (hasDriveLetterPrefix(path)) return path.size() > 2 ? 3 : 2;
  if (path.compare(0, 2, "\\\\") != 0) return 0;
  std::size_t server = path.find('\\', 2);
  if (server == std::string::npos) return path.size();
  std::size_t share = path.find('\\', server + 1);
  return share == std::string::npos ? path.size() : share + 1;
}

// Each component spelt as the disk keeps it, as far as the components exist.
std::string diskSpelling(std::string path) {
  std::size_t at = rootLength(path);
  while (at < path.size()) {
    std::size_t end = path.find('\\', at);
    if (end == std::string::npos) end = path.size();
    std::string_view component(path.data() + at, end - at);
    if (component.empty() || holdsWin32Wildcard(component)) break;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(widePath(path.substr(0, end)).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) break;
    ::FindClose(search);
    // A short 8.3 name comes back as the long one.
    std::string spelt = narrowText(found.cFileName);
    if (spelt.empty()) break;
    path.replace(at, component.size(), spelt);
    at += spelt.size() + 1;
  }
  return path;
}

}  // namespace

// The full path with "." and ".." resolved and every existing component in
// the letter case the disk keeps, so that two spellings of one folder compare
// equal. Links, junctions and substituted or network drives are kept as
// written: a Windows user names folders by the way they reach them.
std::string canonicalPath(const std::string& path) {
  std::wstring asked = widePath(path);
  DWORD n = ::GetFullPathNameW(asked.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(asked.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  return hostForm(diskSpelling(plainWin32Path(narrowText(full))));
}

std::string unmappedDriveRoot(char letter) { return {letter, ':', '/'}; }

void exitProcess(int code) { std::exit(code); }

std::uint64_t monotonicMicroseconds() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return std::int64_t(f.QuadPart);
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  std::int64_t ticks = std::int64_t(now.QuadPart);
  return std::uint64_t(ticks / frequency) * 1000000u +
         std::uint64_t(ticks % frequency) * 1000000u / std::uint64_t(frequency);
}


unsigned usableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0)
    return 1;
  unsigned count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

std::size_t descriptorsAvailable() { return std::size_t(1) << 20; }

// Console control events come on a thread of their own: nothing to block.
void blockSignalsForNewThreads() {}
void unblockSignalsAfterNewThreads() {}

bool isDirectory(const std::string& hostPath) {
  DWORD attributes = ::GetFileAttributesW(widePath(hostPath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string errorText(int error) {
  char text[512];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             DWORD(error), 0, text, sizeof text, nullptr);
  // The system's text ends in CR LF and often a full stop.
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
  return n ? std::string(text, n) : "error " + std::to_string(error);
}

// A path too long (ERROR_FILENAME_EXCED_RANGE) is none of them: the wide
// calls take every path that a Windows file system can hold, so one that the
// host still refuses is the host failing.
bool namesNoEntry(int error) {
  return DWORD(error) == ERROR_FILE_NOT_FOUND || DWORD(error) == ERROR_PATH_NOT_FOUND;
}

bool answersDosQuestion(int error) {
  switch (DWORD(error)) {
    case 0:  // not a file on a disk, not a directory: what DOS sees
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:  // drive not ready, as DOS says it
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  // in use by another program: cannot be opened
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return true;
    default:
      return false;
  }
}

std::optional<LocalTime> localTime(std::int64_t secondsSinceEpoch) {
  // FILETIME counts from 1601 and ends in the year 30828.
  constexpr std::int64_t kFrom1601 = 11644473600LL;
  constexpr std::int64_t kLatest = 900000000000LL;
  if (secondsSinceEpoch < -kFrom1601 || secondsSinceEpoch > kLatest) return std::nullopt;
  std::uint64_t ticks = std::uint64_t(secondsSinceEpoch + kFrom1601) * 10000000u;
  FILETIME universal = {DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
  SYSTEMTIME utc, local;
  if (!::FileTimeToSystemTime(&universal, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return std::nullopt;
  return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute};
}

}  // namespace vorna::os
