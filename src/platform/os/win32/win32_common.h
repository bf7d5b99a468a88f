// What the Win32 layer's files share: the Windows headers and host paths in
// the form the wide Win32 calls take (both from wide_names.h), and the facts
// of an entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/directory.h"
#include "platform/os/win32/wide_names.h"

namespace vorna::os::win32 {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// "X:" at the front of a path.
bool hasDriveLetterPrefix(std::string_view path);
// The Win32 name calls read "*" and "?" as wildcards, so a name holding one
// cannot be asked about by name.
bool holdsWin32Wildcard(std::string_view name);

// A path without the long-path prefix, and its drive letter in capitals.
std::string plainWin32Path(std::string path);
// A path as Win32 writes it, in the host form ("/" between components).
std::string hostForm(std::string path);

bool isLink(DWORD attributes);
EntryStat factsFromAttributes(DWORD attributes, std::uint64_t size, const FILETIME& written);
std::uint64_t joinHalves(DWORD high, DWORD low);

// What an open handle tells about the file or directory a path reaches,
// links followed; the volume serial number stands for the device.
struct FollowedFacts {
  EntryStat facts;
  DWORD attributes = 0;
};
std::optional<FollowedFacts> followedFacts(const std::string& hostPath);

// Writes all of it, at most `chunk` bytes a call; false on an error, which
// GetLastError then tells (ERROR_WRITE_FAULT for a write that took nothing).
bool writeAll(HANDLE handle, std::string_view bytes, std::size_t chunk = std::size_t(1) << 30);

}  // namespace vorna::os::win32
