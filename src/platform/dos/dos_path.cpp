#include "platform/dos/dos_path.h"

#include "platform/dos/blanks.h"
#include "platform/dos/dos_name.h"
#include "platform/os/host_path.h"

namespace vorna {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// "/srv/bbs/" and "/srv/bbs" name the same root; "/" stays "/".
std::string normalRoot(std::string_view root) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  return std::string(root);
}

// The components of `path` below `root`, or nothing when it is not inside.
std::optional<std::vector<std::string>> componentsBelow(std::string_view root,
                                                        std::string_view path) {
  if (root != "/") {
    if (path.substr(0, root.size()) != root) return std::nullopt;
    path.remove_prefix(root.size());
    if (!path.empty() && path[0] != '/') return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t next = path.find('/', i);
    if (next == std::string_view::npos) next = path.size();
    if (next > i) parts.emplace_back(path.substr(i, next - i));
    i = next + 1;
  }
  return parts;
}

void applyComponent(std::vector<std::string>& parts, std::string_view written) {
  std::string_view name = trimTrailingBlanks(written);
  if (name.empty() || name == ".") return;
  if (name == "..") {
    if (!parts.empty()) parts.pop_back();  // ".." at the root stays there
    return;
  }
  parts.emplace_back(name);
}

DriveTable withCurrentHostDirectory(DriveTable table) {
  table.currentHostDirectory = hostPathOf(table, table.currentDrive, table.currentDirectory);
  return table;
}

}  // namespace

DriveTable makeDriveTable(const std::array<std::string, 26>& mappedRoots,
                          std::string_view workingDirectory) {
  DriveTable table;
  std::size_t longest = 0;
  bool found = false;
  for (std::size_t i = 0; i < 26; ++i) {
    if (mappedRoots[i].empty()) {
      table.roots[i].assign(1, '/');  // (assigning "/" trips a GCC 12 false -Wrestrict)
      continue;
    }
    table.roots[i] = normalRoot(mappedRoots[i]);
    table.mapped[i] = true;
    auto below = componentsBelow(table.roots[i], workingDirectory);
    if (below && (!found || table.roots[i].size() > longest)) {
      found = true;
      longest = table.roots[i].size();
      table.currentDrive = char('A' + i);
      table.currentDirectory = std::move(*below);
    }
  }
  if (found) return withCurrentHostDirectory(std::move(table));
  // Outside every mapped root: the first unmapped drive from C: holds the
  // whole host tree, with the working directory as its current directory.
  for (std::size_t i = 2; i < 26; ++i) {
    if (mappedRoots[i].empty()) {
      table.currentDrive = char('A' + i);
      table.currentDirectory = *componentsBelow("/", workingDirectory);
      return withCurrentHostDirectory(std::move(table));
    }
  }
  table.currentDrive = 'C';
  table.currentDirectory.clear();
  return withCurrentHostDirectory(std::move(table));
}

std::optional<DosPath> resolveDosPath(const DriveTable& table, std::string_view path) {
  path = path.substr(0, path.find('\0'));  // DOS reads a path up to its NUL
  DosPath resolved;
  resolved.drive = table.currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = asciiCapital(path[0]);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    resolved.drive = letter;
    path.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if ((path.empty() || !isSeparator(path[0])) && resolved.drive == table.currentDrive)
    parts = table.currentDirectory;

  // Every component but the last names a directory.
  std::size_t i = 0;
  std::string_view last;
  for (;;) {
    std::size_t end = i;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    if (end == path.size()) {
      last = path.substr(i);
      break;
    }
    applyComponent(parts, path.substr(i, end - i));
    i = end + 1;
  }
  last = trimTrailingBlanks(last);
  if (last == "." || last == "..") {
    applyComponent(parts, last);
    // The path names a directory itself: its parent is searched for it.
    if (parts.empty()) {
      resolved.last.clear();
    } else {
      resolved.last = std::move(parts.back());
      parts.pop_back();
    }
  } else {
    resolved.last = std::string(last);
  }
  resolved.directories = std::move(parts);
  return resolved;
}

std::string hostPathOf(const DriveTable& table, char drive,
                       const std::vector<std::string>& components) {
  std::string path = table.roots[std::size_t(drive - 'A')];
  for (const std::string& part : components) path = joinHostPath(std::move(path), part);
  return path;
}

}  // namespace vorna
