#include "platform/dos/dos_path.h"

#include "platform/dos/blanks.h"
#include "platform/dos/dos_name.h"

namespace vorna {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

void applyComponent(std::vector<std::string>& parts, std::string_view written) {
  std::string_view name = trimTrailingBlanks(written);
  if (name.empty() || name == ".") return;
  if (name == "..") {
    if (!parts.empty()) parts.pop_back();  // ".." at the root stays there
    return;
  }
  parts.emplace_back(name);
}

}  // namespace

std::optional<DosPath> resolveDosPath(const CurrentDirectory& current, std::string_view path) {
  path = path.substr(0, path.find('\0'));  // DOS reads a path up to its NUL
  DosPath resolved;
  resolved.drive = current.drive;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = asciiCapital(path[0]);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    resolved.drive = letter;
    path.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if ((path.empty() || !isSeparator(path[0])) && resolved.drive == current.drive)
    parts = current.components;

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

}  // namespace vorna
