// Host paths and names between the program's bytes and the wide Win32 calls.
// The narrow calls refuse a path of MAX_PATH (260) characters or more, even
// with the long-path prefix; the wide calls take up to 32,767. The bytes are
// converted in the code page that the narrow calls convert them in, so that
// every name reads and is asked for exactly as the narrow calls had it.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vorna::os::win32 {

// The most bytes that one name of a find result (at most MAX_PATH wide
// characters) takes in any ANSI code page: three for each in UTF-8.
constexpr std::size_t kNameBytes = 3 * MAX_PATH;

// Bytes in the narrow calls' code page as wide characters.
std::wstring wideText(std::string_view bytes);
// Wide characters as the narrow calls would give them, each one that the
// code page lacks as its default character ("?").
std::string narrowText(std::wstring_view wide);
// The same into a buffer of kNameBytes: the bytes' length, or 0 when the
// name is empty or cannot be converted.
std::size_t narrowName(const WCHAR* wide, char (&bytes)[kNameBytes]);

// A host path as the wide calls take it: backslashes, a bare "X:" read as
// that drive's root (not its current directory), and a long path made full
// and given the long-path prefix.
std::wstring widePath(std::string_view hostPath);

}  // namespace vorna::os::win32
