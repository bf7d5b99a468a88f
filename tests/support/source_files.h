// The files of the source tree that tests read: the examples and the tools,
// found from where this header stands (tests/support), a whole file's bytes,
// and an example set-up written into a temporary tree.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/tree.h"

namespace vorna::test {

inline std::filesystem::path sourceRoot() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::filesystem::path examplesDir() { return sourceRoot() / "examples"; }

inline std::filesystem::path goodExample() { return examplesDir() / "good"; }

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every regular file below `root`, by its path relative to `root`.
inline std::map<std::string, std::string> filesBelow(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), root).generic_string()] =
          readBytes(entry.path());
  return files;
}

// The good set-up, with the files of the variant `name` (if other than
// "good") copied over it, as the example runs lay them out.
inline void writeExample(const TempTree& tree, const std::string& name = "good") {
  for (const auto& [relative, bytes] : filesBelow(goodExample())) tree.writeFile(relative, bytes);
  if (name != "good")
    for (const auto& [relative, bytes] : filesBelow(examplesDir() / name))
      tree.writeFile(relative, bytes);
}

}  // namespace vorna::test
