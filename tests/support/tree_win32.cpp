// TempTree on Windows: the same fixtures made with the wide Win32 calls, so
// that a tree may be deeper than MAX_PATH. The DOS
// attributes that a POSIX tree keeps in user.DOSATTRIB are the real ones
// here. FIFOs do not exist on Windows, and Wine cannot make symbolic links,
// so a test that asks for either fails loudly instead of testing something
// else; such tests run on POSIX only.
#include "support/tree.h"

#include "support/win32.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/volume/folder/folder_attributes.h"

namespace vorna::test {
namespace {

std::string backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void makeParents(const std::string& path) {
  for (std::size_t i = 3; i < path.size(); ++i) {
    if (path[i] != '\\') continue;
    ::CreateDirectoryW(wideForm(path.substr(0, i)).c_str(), nullptr);
  }
}

DWORD attributesOf(const std::string& path) {
  return ::GetFileAttributesW(wideForm(path).c_str());
}

bool setAttributes(const std::string& path, DWORD attributes) {
  return ::SetFileAttributesW(wideForm(path).c_str(), attributes) != 0;
}

// Removes a tree, read-only and hidden entries included; a link is removed,
// never what it points to.
void removeTree(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::DeleteFileW(path.c_str());
    return;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") removeTree(path + L"\\" + name);
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
  }
  ::RemoveDirectoryW(path.c_str());
}

std::string uniqueName() {
  static unsigned counter = 0;
  char name[64];
  std::snprintf(name, sizeof name, "vornachk-test-%lx-%llx-%u", ::GetCurrentProcessId(),
                static_cast<unsigned long long>(::GetTickCount64()), counter++);
  return name;
}

}  // namespace

TempTree::TempTree() {
  char base[MAX_PATH + 1];
  DWORD n = ::GetTempPathA(sizeof base, base);
  if (n == 0 || n > MAX_PATH) failWin32("GetTempPath");
  char longBase[MAX_PATH + 1];
  n = ::GetLongPathNameA(base, longBase, sizeof longBase);
  std::string parent = (n > 0 && n <= MAX_PATH) ? longBase : base;
  if (!parent.empty() && parent.back() == '\\') parent.pop_back();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = parent + "\\" + uniqueName();
    if (::CreateDirectoryA(candidate.c_str(), nullptr)) {
      root_ = candidate;
      return;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  failWin32("CreateDirectory in " + parent);
}

// A deep tree's entries lie beyond MAX_PATH: the walk starts from the root's
// prefixed form, which every path below it keeps.
TempTree::~TempTree() {
  std::wstring root = wideForm(root_);
  if (root.compare(0, 4, L"\\\\?\\") != 0) root.insert(0, L"\\\\?\\");
  removeTree(root);
}

std::string TempTree::path(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "\\" + backslashed(std::string(relative));
}

void TempTree::writeFile(std::string_view relative, std::string_view bytes) const {
  std::string p = path(relative);
  makeParents(p);
  // Opened rather than re-created, so a hidden file can be written too.
  HANDLE file = ::CreateFileW(wideForm(p).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) failWin32("create " + p);
  bool ok = ::SetEndOfFile(file) != 0;
  while (ok && !bytes.empty()) {
    DWORD written = 0;
    ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written > 0;
    bytes.remove_prefix(written);
  }
  ::CloseHandle(file);
  if (!ok) failWin32("write " + p);
}

void TempTree::makeDir(std::string_view relative) const { makeParents(path(relative) + "\\"); }

// The bits a user.DOSATTRIB value names become the entry's real attributes;
// a value that names none leaves none. Read-only stays as setMode left it,
// as the owner's write permission does beside user.DOSATTRIB on POSIX.
void TempTree::setDosAttrib(std::string_view relative, std::string_view value) const {
  std::string p = path(relative);
  DWORD current = attributesOf(p);
  if (current == INVALID_FILE_ATTRIBUTES) failWin32("attributes of " + p);
  DWORD bits = bitsFromDosAttrib(value).value_or(0) | (current & FILE_ATTRIBUTE_READONLY);
  if (!setAttributes(p, bits ? bits : FILE_ATTRIBUTE_NORMAL))
    failWin32("set attributes of " + p);
}

void TempTree::symlink(std::string_view target, std::string_view relative) const {
  std::string p = path(relative);
  makeParents(p);
  std::string to = backslashed(std::string(target));
  std::string seenFrom = (to.size() > 1 && to[1] == ':') ? to : p.substr(0, p.rfind('\\') + 1) + to;
  DWORD targetAttributes = ::GetFileAttributesA(seenFrom.c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_DIRECTORY))
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  ::CreateSymbolicLinkA(p.c_str(), to.c_str(), flags);
  // Wine answers success and makes nothing; only a link that is there counts.
  DWORD made = ::GetFileAttributesA(p.c_str());
  if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT))
    failWin32("symbolic links cannot be made on this system: " + p);
}

void TempTree::makeFifo(std::string_view relative) const {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  failWin32("Windows has no FIFOs: " + path(relative));
}

// Only the owner's write permission has a Windows form, the read-only bit;
// a mode that takes away reading cannot be made and fails.
void TempTree::setMode(std::string_view relative, mode_t mode) const {
  std::string p = path(relative);
  if (!(mode & S_IRUSR)) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    failWin32("an unreadable entry cannot be made on Windows: " + p);
  }
  DWORD current = attributesOf(p);
  if (current == INVALID_FILE_ATTRIBUTES) failWin32("attributes of " + p);
  DWORD bits = (mode & S_IWUSR) ? (current & ~DWORD(FILE_ATTRIBUTE_READONLY))
                                : (current | FILE_ATTRIBUTE_READONLY);
  bits &= ~DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL);
  if (!setAttributes(p, bits ? bits : FILE_ATTRIBUTE_NORMAL))
    failWin32("set attributes of " + p);
}

bool TempTree::exists(std::string_view relative) const {
  return attributesOf(path(relative)) != INVALID_FILE_ATTRIBUTES;
}

std::string TempTree::readFile(std::string_view relative) const {
  HANDLE file = ::CreateFileW(wideForm(path(relative)).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes = readAll(file);
  ::CloseHandle(file);
  return bytes;
}

}  // namespace vorna::test
