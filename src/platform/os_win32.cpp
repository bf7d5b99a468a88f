// Win32 system calls, and nothing else: every decision about what they mean
// for DOS is made above this file. Host paths are kept with "/" between
// their components, as above this file on every system; the calls here turn
// them into the form Win32 takes.
#include "platform/os.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/dos_name.h"

namespace vorna::os {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Paths this long or longer get the "\\?\" prefix, which lifts MAX_PATH.
constexpr std::size_t kLongPath = 240;
// A console takes a write of at most this many bytes at a time.
constexpr std::size_t kConsoleChunk = 8192;

bool isDriveRoot(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A host path as the Win32 calls take it: backslashes, a bare "X:" read as
// that drive's root (not its current directory), and the long-path prefix
// where the path needs it.
std::string win32Path(std::string_view hostPath) {
  std::string path(hostPath);
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.size() == 2 && isDriveRoot(path)) path += '\\';
  if (path.size() >= kLongPath && path.compare(0, 4, "\\\\?\\") != 0) {
    if (isDriveRoot(path) && path.size() > 2 && path[2] == '\\')
      path.insert(0, "\\\\?\\");
    else if (path.compare(0, 2, "\\\\") == 0)
      path.replace(0, 2, "\\\\?\\UNC\\");
  }
  return path;
}

// A path without the long-path prefix, and its drive letter in capitals.
std::string plainWin32Path(std::string path) {
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0)
    path.replace(0, 8, "\\\\");
  else if (path.compare(0, 4, "\\\\?\\") == 0)
    path.erase(0, 4);
  if (isDriveRoot(path) && path[0] >= 'a') path[0] = char(path[0] - 'a' + 'A');
  return path;
}

// A path as Win32 writes it, in the host form used above this file.
std::string hostForm(std::string path) {
  path = plainWin32Path(std::move(path));
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  path += name;
  return path;
}

std::int64_t unixSeconds(const FILETIME& time) {
  // FILETIME counts 100-nanosecond steps from 1601-01-01.
  constexpr std::int64_t kEpochDifference = 116444736000000000LL;
  std::int64_t ticks =
      std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kEpochDifference) / 10000000LL;
}

std::uint64_t joinHalves(DWORD high, DWORD low) {
  return (std::uint64_t(high) << 32) | low;
}

EntryStat factsFromAttributes(DWORD attributes, std::uint64_t size, const FILETIME& written) {
  EntryStat facts;
  facts.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.isRegular = !facts.isDirectory && !(attributes & FILE_ATTRIBUTE_DEVICE);
  facts.ownerMayWrite = !(attributes & FILE_ATTRIBUTE_READONLY);
  facts.size = size;
  facts.modified = unixSeconds(written);
  return facts;
}

// What an open handle tells about the file or directory it reaches, links
// followed; the volume serial number stands for the device.
struct FollowedFacts {
  EntryStat facts;
  DWORD attributes = 0;
};

std::optional<FollowedFacts> followedFacts(const std::string& hostPath) {
  HANDLE handle = ::CreateFileA(win32Path(hostPath).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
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
  return followed;
}

HANDLE osHandle(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A CRT descriptor that owns `handle`, so the file classes keep one int.
int adoptHandle(HANDLE handle, int flags) {
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

bool writeAll(HANDLE handle, std::string_view bytes, std::size_t chunk = 1u << 30) {
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD size = DWORD(std::min(bytes.size(), chunk));
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

// ---- Directories ---------------------------------------------------------

namespace {

// One directory search: FindFirstFileExA on "path\*", then FindNextFileA.
// The entry last given keeps its find data, so asking about it costs no call.
struct FindState {
  HANDLE search = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA data{};
  bool pending = false;  // data holds an entry not given yet
  bool given = false;    // data describes the entry given last
  bool volumeKnown = false;
  DWORD volume = 0;
};

FindState& state(char* buffer) { return *std::launder(reinterpret_cast<FindState*>(buffer)); }

bool isDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool isLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

}  // namespace

Directory::~Directory() { close(); }

bool Directory::open(const std::string& hostPath) {
  close();
  DWORD attributes = ::GetFileAttributesA(win32Path(hostPath).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  return startSearch(hostPath);
}

bool Directory::startSearch(const std::string& hostPath) {
  // The state lives in the entry buffer, as the entries do on POSIX.
  buffer_ = new char[sizeof(FindState)];
  FindState& find = *new (buffer_) FindState;
  // No short 8.3 names (nothing here asks for them), and entries fetched in
  // large batches: both make a search of a large folder much cheaper.
  find.search = ::FindFirstFileExA(win32Path(joinPath(hostPath, "*")).c_str(), FindExInfoBasic,
                                   &find.data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (find.search == INVALID_HANDLE_VALUE) {
    // Only an empty root has no entry at all; anything else cannot be read.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
      close();
      return false;
    }
  } else {
    find.pending = true;
  }
  fd_ = 0;
  path_ = hostPath;
  return true;
}

bool Directory::openChild(const Directory& parent, std::string_view name) {
  close();
  if (!parent.isOpen() || hasWildcards(name)) return false;
  std::string child = joinPath(parent.path_, name);
  // A symbolic link or junction is not entered.
  DWORD attributes = ::GetFileAttributesA(win32Path(child).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || isLink(attributes) ||
      !(attributes & FILE_ATTRIBUTE_DIRECTORY) || !startSearch(child))
    return false;
  const FindState& above = state(parent.buffer_);
  if (above.volumeKnown) {
    state(buffer_).volume = above.volume;
    state(buffer_).volumeKnown = true;
  }
  return true;
}

// Windows asks about entries by path: the duplicate is the path, with a
// search that gives nothing.
bool Directory::duplicate(const Directory& other) {
  close();
  if (!other.isOpen()) return false;
  buffer_ = new char[sizeof(FindState)];
  FindState& find = *new (buffer_) FindState;
  find.volume = state(other.buffer_).volume;
  find.volumeKnown = state(other.buffer_).volumeKnown;
  fd_ = 0;
  path_ = other.path_;
  return true;
}

void Directory::close() {
  if (buffer_) {
    FindState& find = state(buffer_);
    if (find.search != INVALID_HANDLE_VALUE) ::FindClose(find.search);
    find.~FindState();
    delete[] buffer_;
  }
  buffer_ = nullptr;
  fd_ = -1;
  filled_ = offset_ = 0;
  fat_ = -1;
}

bool Directory::readEntry(DirEntry& entry) {
  if (!isOpen()) return false;
  FindState& find = state(buffer_);
  for (;;) {
    find.given = false;
    if (!find.pending) {
      if (find.search == INVALID_HANDLE_VALUE || !::FindNextFileA(find.search, &find.data))
        return false;
    }
    find.pending = false;
    if (isDotName(find.data.cFileName)) continue;
    DWORD attributes = find.data.dwFileAttributes;
    entry.name = std::string_view(find.data.cFileName);
    if (isLink(attributes))
      entry.type = EntryType::unknown;  // what it reaches decides
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      entry.type = EntryType::directory;
    else if (attributes & FILE_ATTRIBUTE_DEVICE)
      entry.type = EntryType::other;
    else
      entry.type = EntryType::regular;
    find.given = true;
    return true;
  }
}

std::optional<EntryStat> Directory::stat() const {
  if (!isOpen()) return std::nullopt;
  auto followed = followedFacts(path_);
  if (!followed) return std::nullopt;
  return followed->facts;
}

std::optional<std::uint64_t> Directory::volume() const {
  if (!isOpen()) return std::nullopt;
  FindState& find = state(buffer_);
  if (!find.volumeKnown) {
    auto own = followedFacts(path_);
    if (!own) return std::nullopt;
    find.volume = DWORD(own->facts.device);
    find.volumeKnown = true;
  }
  return find.volume;
}

std::optional<EntryStat> Directory::statChild(std::string_view name) const {
  if (!isOpen() || name.empty() || hasWildcards(name)) return std::nullopt;
  FindState& find = state(buffer_);
  if (!find.volumeKnown) {
    // Entries that are no links lie on the directory's own volume.
    auto own = followedFacts(path_);
    find.volume = own ? DWORD(own->facts.device) : 0;
    find.volumeKnown = true;
  }
  std::string child = joinPath(path_, name);
  DWORD attributes;
  EntryStat facts;
  if (find.given && name == std::string_view(find.data.cFileName)) {
    attributes = find.data.dwFileAttributes;
    facts = factsFromAttributes(attributes,
                                joinHalves(find.data.nFileSizeHigh, find.data.nFileSizeLow),
                                find.data.ftLastWriteTime);
  } else {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(win32Path(child).c_str(), GetFileExInfoStandard, &data))
      return std::nullopt;
    attributes = data.dwFileAttributes;
    facts = factsFromAttributes(attributes, joinHalves(data.nFileSizeHigh, data.nFileSizeLow),
                                data.ftLastWriteTime);
  }
  if (isLink(attributes)) {
    // A link counts as what it points to; a dangling one is nothing.
    auto followed = followedFacts(child);
    if (!followed) return std::nullopt;
    return followed->facts;
  }
  facts.device = find.volume;
  return facts;
}

// Windows keeps no user.DOSATTRIB: the real bits come from childFatBits.
std::optional<std::string> Directory::dosAttrib() const { return std::nullopt; }

std::optional<std::string> Directory::childDosAttrib(std::string_view) const {
  return std::nullopt;
}

// Every Windows volume keeps the DOS attribute bits itself.
bool Directory::onFatVolume() const { return isOpen(); }

std::optional<std::uint8_t> Directory::childFatBits(std::string_view name) const {
  if (!isOpen() || name.empty() || hasWildcards(name)) return std::nullopt;
  FindState& find = state(buffer_);
  DWORD attributes;
  std::string child = joinPath(path_, name);
  if (find.given && name == std::string_view(find.data.cFileName)) {
    attributes = find.data.dwFileAttributes;
  } else {
    attributes = ::GetFileAttributesA(win32Path(child).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  }
  if (isLink(attributes)) {
    auto followed = followedFacts(child);
    if (!followed) return std::nullopt;
    attributes = followed->attributes;
  }
  return std::uint8_t(attributes & 0xFF);
}

// ---- Files ---------------------------------------------------------------

bool InputFile::open(const std::string& hostPath) {
  close();
  HANDLE handle = ::CreateFileA(win32Path(hostPath).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // Only a file on a disk: never a device, a pipe or a console.
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !::GetFileSizeEx(handle, &size)) {
    ::CloseHandle(handle);
    return false;
  }
  fd_ = adoptHandle(handle, _O_RDONLY);
  if (fd_ < 0) return false;
  size_ = std::uint64_t(size.QuadPart);
  return true;
}

void InputFile::close() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  size_ = 0;
}

long InputFile::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  DWORD got = 0;
  DWORD wanted = DWORD(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(osHandle(fd_), buffer, wanted, &got, nullptr)) return -1;
  return long(got);
}

bool InputFile::seek(std::uint64_t position) {
  if (fd_ < 0) return false;
  LARGE_INTEGER to, now;
  to.QuadPart = LONGLONG(position);
  return ::SetFilePointerEx(osHandle(fd_), to, &now, FILE_BEGIN) &&
         std::uint64_t(now.QuadPart) == position;
}

bool OutputFile::create(const std::string& hostPath) {
  close();
  error_ = 0;
  // The link itself is opened, not what it points to, so that a link is
  // seen and refused; nothing is emptied before the file is known to be fit.
  HANDLE handle = ::CreateFileA(win32Path(hostPath).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;  // a read-only file ends here
  BY_HANDLE_FILE_INFORMATION info;
  constexpr DWORD kUnfit = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                           FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  bool fit = ::GetFileType(handle) == FILE_TYPE_DISK &&
             ::GetFileInformationByHandle(handle, &info) && !(info.dwFileAttributes & kUnfit);
  if (!fit || !::SetEndOfFile(handle)) {
    ::CloseHandle(handle);
    return false;
  }
  fd_ = adoptHandle(handle, _O_WRONLY);
  return fd_ >= 0;
}

void OutputFile::close() {
  if (fd_ >= 0 && ::_close(fd_) != 0 && error_ == 0) error_ = EIO;
  fd_ = -1;
}

bool OutputFile::write(std::string_view first, std::string_view second) {
  if (fd_ < 0) return false;
  bool written = writeBoth(first, second);
  if (!written && error_ == 0) {
    DWORD code = ::GetLastError();
    error_ = code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
  }
  return written;
}

bool OutputFile::writeBoth(std::string_view first, std::string_view second) {
  HANDLE handle = osHandle(fd_);
  // A line and its line end go out in one call when they fit the buffer
  // (one buffer: the files are written by one thread at a time).
  static char joined[65536];
  if (first.size() + second.size() <= sizeof joined) {
    std::memcpy(joined, first.data(), first.size());
    std::memcpy(joined + first.size(), second.data(), second.size());
    return writeAll(handle, std::string_view(joined, first.size() + second.size()));
  }
  return writeAll(handle, first) && writeAll(handle, second);
}

bool removeFile(const std::string& hostPath) {
  std::string path = win32Path(hostPath);
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                          FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kKept)) return false;
  return ::DeleteFileA(path.c_str()) != 0;
}

// ---- Process -------------------------------------------------------------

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

std::string workingDirectory() {
  DWORD n = ::GetCurrentDirectoryA(0, nullptr);
  std::string path(n, '\0');
  if (n == 0 || (n = ::GetCurrentDirectoryA(n, path.data())) == 0 || n >= path.size())
    return "C:/";
  path.resize(n);
  return canonicalPath(path);
}

namespace {

// Where the components of a full Win32 path begin: after "X:\" or after
// "\\server\share\" (the long-path prefix already taken off).
std::size_t rootLength(const std::string& path) {
  if (isDriveRoot(path)) return path.size() > 2 ? 3 : 2;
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
    if (component.empty() || hasWildcards(component)) break;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(win32Path(path.substr(0, end)).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) break;
    ::FindClose(search);
    // A short 8.3 name comes back as the long one.
    std::string_view spelt(found.cFileName);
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
  std::string asked = win32Path(path);
  DWORD n = ::GetFullPathNameA(asked.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::string full(n, '\0');
  n = ::GetFullPathNameA(asked.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  return hostForm(diskSpelling(plainWin32Path(std::move(full))));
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
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned count = 0;
    for (; process; process &= process - 1) ++count;
    return count;
  }
  DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? unsigned(active) : 1u;
}

// Handles have no limit that a program meets before memory runs out.
std::size_t descriptorsAvailable() { return std::size_t(1) << 20; }

// Console events come on a thread of the system's own; nothing to block.
void blockSignalsForNewThreads() {}
void unblockSignalsAfterNewThreads() {}

// ---- Console and keyboard ------------------------------------------------

namespace {

HANDLE standardInput() { return ::GetStdHandle(STD_INPUT_HANDLE); }
HANDLE standardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

bool isConsole(HANDLE handle) {
  DWORD mode;
  return handle && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

DWORD savedInputMode = 0;
std::atomic<bool> inputModeSaved{false};

void restoreInputMode() {
  if (inputModeSaved.exchange(false)) ::SetConsoleMode(standardInput(), savedInputMode);
}

// Keys that put nothing into a DOS keyboard buffer.
bool isModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_LSHIFT:
    case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
      return true;
    default:
      return false;
  }
}

// Key presses waiting in the console, as bytes: a key with a character is
// that byte (Esc is 27), a key without one (cursor and function keys) is a
// NUL, one key each way. Only the input records that fit are taken.
std::size_t readConsoleKeys(HANDLE input, char* buffer, std::size_t size) {
  std::size_t count = 0;
  INPUT_RECORD records[32];
  while (count < size) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) break;
    DWORD peeked = 0;
    if (!::PeekConsoleInputA(input, records, std::min<DWORD>(waiting, 32), &peeked) ||
        peeked == 0)
      break;
    DWORD taken = 0;
    for (; taken < peeked; ++taken) {
      const INPUT_RECORD& record = records[taken];
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown ||
          isModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
        continue;
      std::size_t repeats = std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1);
      if (count + repeats > size) {
        if (count > 0) break;  // the rest waits for the next read
        repeats = size;
      }
      // Esc by its key code: Wine's console gives it no character.
      WORD code = record.Event.KeyEvent.wVirtualKeyCode;
      char key = code == VK_ESCAPE ? '\x1b' : record.Event.KeyEvent.uChar.AsciiChar;
      std::memset(buffer + count, key, repeats);
      count += repeats;
    }
    DWORD read = 0;
    if (taken == 0 || !::ReadConsoleInputA(input, records, taken, &read)) break;
    if (taken < peeked) break;
  }
  return count;
}

}  // namespace

bool standardOutputIsTerminal() { return isConsole(standardOutput()); }
bool standardInputIsTerminal() { return isConsole(standardInput()); }

void writeStandardOutput(std::string_view bytes) {
  HANDLE output = standardOutput();
  if (!output || output == INVALID_HANDLE_VALUE) return;
  writeAll(output, bytes, isConsole(output) ? kConsoleChunk : std::size_t(1) << 30);
}

void clearConsole() {
  HANDLE output = standardOutput();
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!::GetConsoleScreenBufferInfo(output, &screen)) return;
  DWORD cells = DWORD(screen.dwSize.X) * DWORD(screen.dwSize.Y);
  COORD home = {0, 0};
  DWORD done;
  ::FillConsoleOutputCharacterA(output, ' ', cells, home, &done);
  ::FillConsoleOutputAttribute(output, screen.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(output, home);
}

std::string_view consoleLineEnd() { return "\r\n"; }

// The console's output code page stands for the locale's character set:
// "CP437" for the DOS code page most consoles show, "UTF-8" for 65001.
std::string localeCharacterSet() {
  UINT page = ::GetConsoleOutputCP();
  if (page == 0) page = ::GetOEMCP();
  if (page == CP_UTF8) return "UTF-8";
  return "CP" + std::to_string(page);
}

// Keys are read as console input records, which neither wait for a line nor
// echo; the mode only has to make Ctrl-C a break rather than a key.
void enterKeyMode() {
  HANDLE input = standardInput();
  DWORD mode;
  if (inputModeSaved || !::GetConsoleMode(input, &mode)) return;
  savedInputMode = mode;
  inputModeSaved = true;
  DWORD keys = (mode | ENABLE_PROCESSED_INPUT) & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  ::SetConsoleMode(input, keys);
}

void leaveKeyMode() { restoreInputMode(); }

void discardTypedKeys() {
  HANDLE input = standardInput();
  if (isConsole(input)) ::FlushConsoleInputBuffer(input);
}

std::size_t readWaitingKeys(char* buffer, std::size_t size) {
  HANDLE input = standardInput();
  if (!input || input == INVALID_HANDLE_VALUE || size == 0) return 0;
  if (isConsole(input)) return readConsoleKeys(input, buffer, size);
  DWORD got = 0;
  switch (::GetFileType(input)) {
    case FILE_TYPE_PIPE: {
      // Only what the pipe already holds; a pipe whose writer has gone
      // fails the peek, which is the end of the input.
      DWORD available = 0;
      if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available == 0)
        return 0;
      DWORD wanted = std::min<DWORD>(available, DWORD(std::min<std::size_t>(size, 65536)));
      if (!::ReadFile(input, buffer, wanted, &got, nullptr)) return 0;
      return got;
    }
    case FILE_TYPE_DISK:  // a file never keeps a reader waiting
      if (!::ReadFile(input, buffer, DWORD(std::min<std::size_t>(size, 65536)), &got, nullptr))
        return 0;
      return got;
    default:  // NUL and other character devices: no key is ever waiting
      return 0;
  }
}

// ---- Signals -------------------------------------------------------------

namespace {

std::atomic<bool> breakFlag{false};
SRWLOCK removeLock = SRWLOCK_INIT;
std::string* removeOnSignal = nullptr;  // guarded by removeLock

// Runs on a thread of its own. Ctrl-C and Ctrl-Break only raise the flag;
// closing the console window ends the process, so the console mode is put
// back and a half-written listing removed first.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    breakFlag = true;
    return TRUE;
  }
  restoreInputMode();
  ::AcquireSRWLockExclusive(&removeLock);
  if (removeOnSignal && !removeOnSignal->empty())
    ::DeleteFileA(win32Path(*removeOnSignal).c_str());
  ::ReleaseSRWLockExclusive(&removeLock);
  return FALSE;  // the default handler ends the process
}

}  // namespace

void installSignalHandlers() { ::SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

bool breakRequested() { return breakFlag; }

void setRemoveOnSignal(const std::string& hostPath) {
  ::AcquireSRWLockExclusive(&removeLock);
  if (!removeOnSignal) removeOnSignal = new std::string;
  *removeOnSignal = hostPath;
  ::ReleaseSRWLockExclusive(&removeLock);
}

// ---- Local time (drive listing) ------------------------------------------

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
