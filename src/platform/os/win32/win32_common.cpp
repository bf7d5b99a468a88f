/*
 * Turns what Win32 reports about paths and files into the program's own forms, and writes whole
 * buffers to a handle. followedFacts opens a path through widePath, and factsFromAttributes fills
 * in what it can from attributes, size and time; the device and link count, which need the open
 * handle, are added afterwards. Nothing is kept between calls.
 */
#include "platform/os/win32/win32_common.h"

#include <algorithm>

namespace vorna::os::win32 {
namespace {

std::int64_t unixSeconds(const FILETIME& time) {
  // FILETIME counts 100-nanosecond steps from 1601-01-01.
  constexpr std::int64_t kEpochDifference = 116444736000000000LL;
  std::int64_t ticks =
      std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  // Whole seconds, cut toward zero: 116444736015000000 ticks give 1, and a zero FILETIME gives
  // -11644473600.
  return (ticks - kEpochDifference) / 10000000LL;
}

}  // namespace

bool hasDriveLetterPrefix(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool holdsWin32Wildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string plainWin32Path(std::string path) {
  // The longer prefix is tried first because it also begins with the shorter one:
  // "\\?\UNC\host\share" becomes "\\host\share", not "UNC\host\share".
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0)
    path.replace(0, 8, "\\\\");
  else if (path.compare(0, 4, "\\\\?\\") == 0)
    path.erase(0, 4);
  if (hasDriveLetterPrefix(path) && path[0] >= 'a') path[0] = char(path[0] - 'a' + 'A');
  return path;
}

std::string hostForm(std::string path) {
  // Before the slashes are turned, since the prefixes are matched with backslashes.
  path = plainWin32Path(std::move(path));
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool isLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

std::uint64_t joinHalves(DWORD high, DWORD low) { return (std::uint64_t(high) << 32) | low; }

EntryStat factsFromAttributes(DWORD attributes, std::uint64_t size, const FILETIME& written) {
  EntryStat facts;
  facts.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.isRegular = !facts.isDirectory && !(attributes & FILE_ATTRIBUTE_DEVICE);
  facts.ownerMayWrite = !(attributes & FILE_ATTRIBUTE_READONLY);
  facts.size = size;
  facts.modified = unixSeconds(written);
  return facts;
}

std::optional<FollowedFacts> followedFacts(const std::string& hostPath) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened; without
  // FILE_FLAG_OPEN_REPARSE_POINT a link leads to its target.
  HANDLE handle = ::CreateFileW(widePath(hostPath).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  FollowedFacts followed;
  followed.attributes = info.dwFileAttributes;
  followed.facts = factsFromAttributes(
      info.dwFileAttributes, joinHalves(info.nFileSizeHigh, info.nFileSizeLow),
      info.ftLastWriteTime);
  followed.facts.device = info.dwVolumeSerialNumber;
  followed.facts.linkCount = info.nNumberOfLinks;
  return followed;
}

bool writeAll(HANDLE handle, std::string_view bytes, std::size_t chunk) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // The smaller size is taken before narrowing, as a DWORD cannot hold 4 GiB or more.
    DWORD size = DWORD(std::min(bytes.size(), chunk));
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr)) return false;
    // A successful call that took nothing would otherwise repeat forever.
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);  // nothing taken, and no word why
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace vorna::os::win32
