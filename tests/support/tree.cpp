/*
 * Makes a uniquely named directory and builds fixtures below it, turning each relative path into a
 * host path with path(). Calls that create an entry make its parent directories first;
 * setDosAttrib and setMode need the entry to exist already. The destructor walks the tree twice,
 * first to open the directories up, then to remove everything.
 */
#include "support/tree.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorna::test {
namespace {

void fail(const std::string& what) { throw std::runtime_error(what); }

// A link is removed as it is: chmod would follow it, and a link to the
// checker's own binary would leave that binary executable by root alone.
int removeEntry(const char* path, const struct stat* st, int, struct FTW*) {
  if (!S_ISLNK(st->st_mode)) ::chmod(path, 0700);
  return ::remove(path);
}

// Makes a directory for each prefix that ends before a slash: "/t/a/f" gives /t and /t/a, but not
// f. Starting at 1 passes over the leading slash. The result of mkdir is not looked at, since a
// prefix that exists already is the normal case.
void makeParents(const std::string& path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    ::mkdir(prefix.c_str(), 0755);
  }
}

}  // namespace

TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vornachk-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) fail("mkdtemp");
  char resolved[PATH_MAX];
  // With links resolved, the root matches what getcwd reports inside it, even when TMPDIR is a
  // link.
  root_ = ::realpath(pattern.c_str(), resolved) ? resolved : pattern;
}

// The second walk is depth first, as only an empty directory can be removed. FTW_PHYS keeps both
// walks from following links out of the tree.
TempTree::~TempTree() {
  // Read-only directories would stop the removal; open them up first.
  ::nftw(root_.c_str(), [](const char* p, const struct stat* st, int, struct FTW*) {
    if (S_ISDIR(st->st_mode)) ::chmod(p, 0700);
    return 0;
  }, 16, FTW_PHYS);
  ::nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempTree::path(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "/" + std::string(relative);
}

void TempTree::writeFile(std::string_view relative, std::string_view bytes) const {
  std::string p = path(relative);
  makeParents(p);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) fail("write " + p);
}

void TempTree::makeDir(std::string_view relative) const {
  // The added slash makes the last name a prefix too, so makeParents creates it as well.
  std::string p = path(relative) + "/";
  makeParents(p);
}

void TempTree::setDosAttrib(std::string_view relative, std::string_view value) const {
  std::string p = path(relative);
  if (::lsetxattr(p.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0)
    fail("setxattr " + p);
}

void TempTree::symlink(std::string_view target, std::string_view relative) const {
  std::string p = path(relative);
  makeParents(p);
  if (::symlink(std::string(target).c_str(), p.c_str()) != 0) fail("symlink " + p);
}

void TempTree::makeFifo(std::string_view relative) const {
  std::string p = path(relative);
  makeParents(p);
  if (::mkfifo(p.c_str(), 0644) != 0) fail("mkfifo " + p);
}

void TempTree::setMode(std::string_view relative, mode_t mode) const {
  std::string p = path(relative);
  if (::chmod(p.c_str(), mode) != 0) fail("chmod " + p);
}

bool TempTree::exists(std::string_view relative) const {
  struct stat st;
  // lstat looks at the link itself, so a dangling link exists.
  return ::lstat(path(relative).c_str(), &st) == 0;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string TempTree::readFile(std::string_view relative) const {
  std::ifstream in(path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace vorna::test
