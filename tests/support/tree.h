// A temporary directory tree for end-to-end tests, removed afterwards.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace vorna::test {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // The host path of `relative` ("a/b"); "" is the root itself.
  std::string path(std::string_view relative) const;

  // Creates the file (and its parent directories) holding exactly `bytes`.
  void writeFile(std::string_view relative, std::string_view bytes) const;
  void makeDir(std::string_view relative) const;
  void setDosAttrib(std::string_view relative, std::string_view value) const;
  void makeHidden(std::string_view relative) const { setDosAttrib(relative, "0x2"); }
  void makeSystem(std::string_view relative) const { setDosAttrib(relative, "0x4"); }
  void symlink(std::string_view target, std::string_view relative) const;
  void makeFifo(std::string_view relative) const;
  void setMode(std::string_view relative, mode_t mode) const;

  bool exists(std::string_view relative) const;
  std::string readFile(std::string_view relative) const;

 private:
  std::string root_;
};

}  // namespace vorna::test
