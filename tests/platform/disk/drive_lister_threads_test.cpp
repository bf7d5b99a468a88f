// The drive lister on several threads writes byte for byte what one thread
// writes, run after run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/disk/drive_lister.h"
#include "support/folder_listing.h"
#include "support/tree.h"

namespace vorna::test {
namespace {

// A small generator of its own, so that every run and every system makes
// the same tree.
class Dice {
 public:
  unsigned roll(unsigned sides) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return unsigned(state_ >> 33) % sides;
  }

 private:
  std::uint64_t state_ = 20241222;
};

// Some 3,000 directories, a few levels deep and wide at the top, with X
// files in a third of them; hidden directories and files (by attribute and
// by dot name), names with blanks, links and other files spread through.
class GeneratedTree {
 public:
  explicit GeneratedTree(const TempTree& tree) : tree_(tree) {}

  bool make(const std::string& directory, int depth) {
    if (directories_ >= kDirectories) return false;
    ++directories_;
    tree_.makeDir(directory);
    if (dice_.roll(3) == 0) {
      for (unsigned i = 0, n = 1 + dice_.roll(4); i < n; ++i)
        file(directory + "/F" + std::to_string(dice_.roll(1000)) + ".X");
      if (dice_.roll(4) == 0) hidden(directory + "/H" + std::to_string(dice_.roll(100)) + ".X");
      if (dice_.roll(6) == 0) file(directory + "/.dot.x");
      if (dice_.roll(6) == 0) file(directory + "/a b.x");
    }
    if (dice_.roll(5) == 0) file(directory + "/notes.txt");
    unsigned children = depth == 0 ? 40 : depth > 6 ? 0 : dice_.roll(depth < 3 ? 9 : 4);
    for (unsigned i = 0; i < children; ++i) {
      std::string name = childName(i);
      std::string child = directory + "/" + name;
      if (make(child, depth + 1) && name[0] == 'H') tree_.makeHidden(child);
    }
    if (dice_.roll(10) == 0) tree_.symlink(".", directory + "/LOOP");
    return true;
  }

 private:
  static constexpr int kDirectories = 3000;

  std::string childName(unsigned i) {
    switch (dice_.roll(12)) {
      case 0: return "sp ace " + std::to_string(i);
      case 1: return ".cache" + std::to_string(i);
      case 2: return "H" + std::to_string(i);
      case 3: return "a" + std::to_string(i);
      default: return "D" + std::to_string(dice_.roll(100)) + "_" + std::to_string(i);
    }
  }

  void file(const std::string& relative) { tree_.writeFile(relative, std::string(dice_.roll(50), 'u')); }
  void hidden(const std::string& relative) {
    file(relative);
    tree_.makeHidden(relative);
  }

  const TempTree& tree_;
  Dice dice_;
  int directories_ = 0;
};

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

TEST(DriveListerThreads, ManyThreadsWriteWhatOneThreadWrites) {
  TempTree tree;
  GeneratedTree(tree).make("drive", 0);
  tree.makeDir("out");
  auto list = [&](unsigned threads) {
    EXPECT_TRUE(listTree('C', tree.path("drive"), tree.path("out/vornachk.$$$"), threads).complete);
    return tree.readFile("out/vornachk.$$$");
  };
  const std::string oneThread = list(1);
  // The tree is what it should be: many directories listed, some of them
  // through names with blanks, no hidden one.
  EXPECT_GT(occurrences(oneThread, "Directory of "), 200u);
  EXPECT_GT(occurrences(oneThread, " X  "), 500u);
  EXPECT_GT(occurrences(oneThread, "\\sp ace "), 10u);
  EXPECT_EQ(occurrences(oneThread, "\\H"), 0u);
  EXPECT_EQ(occurrences(oneThread, "\r\nH"), 0u);
  EXPECT_EQ(occurrences(oneThread, "\\.cache"), 0u);
  EXPECT_EQ(occurrences(oneThread, "\\LOOP"), 0u);
  EXPECT_EQ(occurrences(oneThread, ".dot "), 0u);
  for (int run = 0; run < 40; ++run) {
    unsigned threads = 2 + unsigned(run % 15);
    std::string several = list(threads);
    ASSERT_EQ(several.size(), oneThread.size()) << "run " << run << ", " << threads << " threads";
    ASSERT_TRUE(several == oneThread) << "run " << run << ", " << threads << " threads";
  }
}

}  // namespace
}  // namespace vorna::test
