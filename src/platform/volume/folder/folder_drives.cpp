#include "platform/volume/folder/folder_drives.h"

#include <optional>
#include <vector>

namespace vorna {
namespace {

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

}  // namespace

std::string normalHostRoot(std::string_view root) {
  if (root.empty()) return std::string(1, '/');  // (a "/" literal trips a GCC 12 false -Wrestrict)
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  return std::string(root);
}

CurrentDirectory folderCurrentDirectory(const std::array<std::string, 26>& roots,
                                      std::string_view workingDirectory,
                                      const std::array<bool, 26>& elsewhere) {
  CurrentDirectory current;
  std::size_t longest = 0;
  bool found = false;
  for (std::size_t i = 0; i < 26; ++i) {
    if (roots[i].empty()) continue;
    auto below = componentsBelow(roots[i], workingDirectory);
    if (below && (!found || roots[i].size() > longest)) {
      found = true;
      longest = roots[i].size();
      current.drive = char('A' + i);
      current.components = std::move(*below);
    }
  }
  if (found) return current;
  // Outside every root: the first letter without one holds the whole host
  // tree, with the working directory as its current directory.
  for (std::size_t i = 2; i < 26; ++i) {
    if (roots[i].empty() && !elsewhere[i]) {
      current.drive = char('A' + i);
      current.components = *componentsBelow("/", workingDirectory);
      return current;
    }
  }
  current.drive = 'C';
  current.components.clear();
  return current;
}

}  // namespace vorna
