// DOS path resolution against a table of host drives, and the two path helpers.
//
// Input: one byte (low two bits: how many drives are mapped), for each mapped
// drive a byte for its letter and its root text up to a NUL, the working
// directory's components ("/"-separated) up to a NUL, then the DOS path (any
// bytes, NUL included).
//
// Checked: the drive table names the drive whose root holds the working
// directory, and that root joined with the current directory is the working
// directory; a resolved path never leaves its drive's root (no component is
// empty, ".", "..", ends in a blank or holds a separator or NUL); resolving
// is stable (the resolved path written out again resolves to itself), "/"
// and "\" are the same, a relative path is the current directory followed by
// it, and a NUL ends the path.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/path_text.h"
#include "platform/disk/drive_table.h"
#include "platform/volume/folder/folder_volume.h"

namespace {

using vorna::DosPath;
using vorna::DriveTable;

char asciiCapital(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

const vorna::FolderVolume& hostVolume(const DriveTable& table, char drive) {
  return static_cast<const vorna::FolderVolume&>(table.volume(drive));
}

// A working directory as the system reports it: absolute and canonical.
// Fuzzed components that could not stand in one are mended, not dropped.
std::string canonicalDirectory(std::string_view raw) {
  std::string path;
  std::size_t i = 0;
  while (i <= raw.size()) {
    std::size_t end = std::min(raw.find('/', i), raw.size());
    std::string part;
    for (char c : raw.substr(i, end - i))
      if (c != '\\') part += c;  // a backslash would split it as a DOS path
    if (!part.empty()) {
      if (part == "." || part == ".." || part.back() == ' ') part += '_';
      path += '/';
      path += part;
    }
    i = end + 1;
  }
  return path.empty() ? "/" : path;
}

std::string normalRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

bool holds(std::string_view root, std::string_view path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.substr(0, root.size()) == root && path.size() > root.size() &&
                          path[root.size()] == '/');
}

void checkDriveTable(const DriveTable& table, const std::array<std::string, 26>& mapped,
                     const std::string& workingDirectory) {
  FUZZ_CHECK(table.current.drive >= 'A' && table.current.drive <= 'Z');
  auto root = [&](std::size_t i) -> const std::string& {
    return hostVolume(table, char('A' + i)).root();
  };
  std::optional<std::size_t> holder;
  for (std::size_t i = 0; i < 26; ++i) {
    FUZZ_CHECK(!root(i).empty());
    FUZZ_CHECK(root(i) == (mapped[i].empty() ? "/" : normalRoot(mapped[i])));
    if (!mapped[i].empty() && holds(root(i), workingDirectory) &&
        (!holder || root(i).size() > root(*holder).size()))
      holder = i;
  }
  std::optional<std::size_t> firstUnmapped;
  for (std::size_t i = 2; i < 26 && !firstUnmapped; ++i)
    if (mapped[i].empty()) firstUnmapped = i;
  std::size_t current = std::size_t(table.current.drive - 'A');
  if (holder || firstUnmapped) {
    FUZZ_CHECK(current == (holder ? *holder : *firstUnmapped));
    FUZZ_CHECK(table.writeDirectory == workingDirectory);
    vorna::FolderVolume fresh(root(current));
    FUZZ_CHECK(fresh.hostPathOf(table.current.components) == workingDirectory);
  } else {
    FUZZ_CHECK(table.current.drive == 'C');
    FUZZ_CHECK(table.current.components.empty());
  }
}

bool sameResolution(const std::optional<DosPath>& a, const std::optional<DosPath>& b) {
  if (!a || !b) return !a && !b;
  return a->drive == b->drive && a->directories == b->directories && a->last == b->last;
}

bool cleanComponent(std::string_view part, bool mayBeEmpty) {
  if (part.empty()) return mayBeEmpty;
  if (part == "." || part == ".." || part.back() == ' ') return false;
  for (char c : part)
    if (isSeparator(c) || c == '\0') return false;
  return true;
}

std::string joined(char drive, const std::vector<std::string>& parts, std::string_view tail) {
  std::string path{drive, ':', '\\'};
  for (const std::string& part : parts) {
    path += part;
    path += '\\';
  }
  path += tail;
  return path;
}

void checkResolution(const DriveTable& table, std::string_view path) {
  const vorna::CurrentDirectory& current = table.current;
  std::optional<DosPath> resolved = vorna::resolveDosPath(current, path);
  std::string_view text = path.substr(0, path.find('\0'));
  bool namesDrive = text.size() >= 2 && text[1] == ':';
  char letter = namesDrive ? asciiCapital(text[0]) : current.drive;
  bool validLetter = letter >= 'A' && letter <= 'Z';
  FUZZ_CHECK(resolved.has_value() == validLetter);
  if (!resolved) return;
  FUZZ_CHECK(resolved->drive == letter);

  for (const std::string& part : resolved->directories) FUZZ_CHECK(cleanComponent(part, false));
  FUZZ_CHECK(cleanComponent(resolved->last, true));

  // On the host, the path stays below its drive's root.
  std::vector<std::string> all = resolved->directories;
  if (!resolved->last.empty()) all.push_back(resolved->last);
  vorna::FolderVolume volume(hostVolume(table, resolved->drive).root());
  const std::string& root = volume.root();
  std::string host = volume.hostPathOf(all);
  FUZZ_CHECK(host.substr(0, root.size()) == root);
  FUZZ_CHECK(host.size() == root.size() || root.back() == '/' || host[root.size()] == '/');

  FUZZ_CHECK(sameResolution(vorna::resolveDosPath(current, text), resolved));
  std::string backslashed(text);
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  FUZZ_CHECK(sameResolution(vorna::resolveDosPath(current, backslashed), resolved));
  FUZZ_CHECK(sameResolution(
      vorna::resolveDosPath(current, joined(resolved->drive, resolved->directories, resolved->last)),
      resolved));

  std::string_view rest = namesDrive ? text.substr(2) : text;
  if (rest.empty() || !isSeparator(rest[0])) {
    // Relative: from the current directory on the current drive, from the
    // root on every other drive.
    std::vector<std::string> start;
    if (letter == current.drive) start = current.components;
    FUZZ_CHECK(sameResolution(vorna::resolveDosPath(current, joined(letter, start, rest)), resolved));
  }
}

void checkPathHelpers(std::string_view text) {
  std::string appended = vorna::appendBackslash(text);
  FUZZ_CHECK(appended.substr(0, text.size()) == text);
  FUZZ_CHECK(!appended.empty() && appended.back() == '\\');
  FUZZ_CHECK(appended.size() == text.size() + (!text.empty() && text.back() == '\\' ? 0 : 1));

  std::string cut = vorna::cutBackToLastBackslash(text);
  std::size_t last = text.rfind('\\');
  FUZZ_CHECK(cut == (last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  vorna::fuzz::InputSplitter input(bytes, size);
  std::array<std::string, 26> mapped{};
  int drives = input.byte() & 3;
  for (int i = 0; i < drives; ++i) {
    std::size_t letter = input.byte() % 26;
    mapped[letter] = std::string(input.until('\0'));
  }
  std::string workingDirectory = canonicalDirectory(input.until('\0'));
  std::string_view path = input.rest();

  DriveTable table = vorna::driveTable(mapped, {}, workingDirectory);
  checkDriveTable(table, mapped, workingDirectory);
  checkResolution(table, path);
  checkPathHelpers(path);
  return 0;
}
