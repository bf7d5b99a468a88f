// The drive lister against the host's limits: few descriptors, paths longer
// than PATH_MAX, very deep trees, a disk that fills up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "support/host_setup.h"
#include "platform/disk/drive_lister.h"
#include "support/folder_listing.h"
#include "platform/os/process.h"
#include "support/checker_run.h"
#include "support/folder_listing.h"
#include "support/tree.h"

namespace vorna::test {
namespace {

// 2024-12-22 13:16 UTC.
constexpr std::time_t kStamp = 1734873360;
const std::string kEntryTail = " X               1 12-22-24   1:16p";

// A one-byte X file in the directory open as `dirFd`, with its time fixed
// and, when given, its user.DOSATTRIB.
void xFileAt(int dirFd, const std::string& name, const std::string& dosAttrib = "") {
  int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(::write(fd, "u", 1), 1);
  if (!dosAttrib.empty()) {
    ASSERT_EQ(::fsetxattr(fd, "user.DOSATTRIB", dosAttrib.data(), dosAttrib.size(), 0), 0);
  }
  struct timespec times[2] = {{kStamp, 0}, {kStamp, 0}};
  ::futimens(fd, times);
  ::close(fd);
}

// Every file below `top` gets the time kStamp.
void stampFiles(const std::string& top) {
  ::nftw(top.c_str(), [](const char* p, const struct stat* st, int, struct FTW*) {
    struct timespec times[2] = {{kStamp, 0}, {kStamp, 0}};
    if (S_ISREG(st->st_mode)) ::utimensat(AT_FDCWD, p, times, 0);
    return 0;
  }, 16, FTW_PHYS);
}

// `depth` directories named `name`, each in the one before, below `top`;
// made and removed through descriptors, as their paths may be longer than
// PATH_MAX (which nftw, and so the temporary tree's own removal, cannot take).
class DirectoryChain {
 public:
  DirectoryChain(std::string top, std::string name, int depth)
      : top_(std::move(top)), name_(std::move(name)), depth_(depth) {
    int fd = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth_ && fd >= 0; ++i) {
      ::mkdirat(fd, name_.c_str(), 0755);
      int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = next;
    }
    deepest_ = fd;
  }

  ~DirectoryChain() {
    int fd = deepest_;
    for (const std::string& file : files_) ::unlinkat(fd, file.c_str(), 0);
    for (int i = 0; i < depth_ && fd >= 0; ++i) {
      int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      ::unlinkat(up, name_.c_str(), AT_REMOVEDIR);
      fd = up;
    }
    if (fd >= 0) ::close(fd);
  }

  bool made() const { return deepest_ >= 0; }
  void xFile(const std::string& file, const std::string& dosAttrib = "") {
    files_.push_back(file);
    xFileAt(deepest_, file, dosAttrib);
  }
  // "C:\name\name..." down to the deepest directory.
  std::string dosPath() const {
    std::string path = "C:";
    for (int i = 0; i < depth_; ++i) path += "\\" + name_;
    return path;
  }

 private:
  std::string top_;
  std::string name_;
  int depth_;
  int deepest_ = -1;
  std::vector<std::string> files_;
};

class DriveListerLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    tree.makeDir("drive");
    tree.makeDir("out");
  }

  ListingResult list(unsigned threads = 0) {
    return listTree('C', tree.path("drive"), tree.path("out/vornachk.$$$"), threads);
  }
  std::string listing() const { return tree.readFile("out/vornachk.$$$"); }

  TempTree tree;
};

// Each of 40 levels holds the next level, A, and a directory Z with one X
// file; the deepest A holds one too. With 16 descriptors a descriptor for
// each level is out of the question, and every Z is entered after the walk
// has been 40 levels down below its parent.
TEST_F(DriveListerLimits, SixteenDescriptorsListA40LevelTree) {
  constexpr int kDepth = 40;
  std::string level = "drive";
  std::vector<std::string> zPaths;
  std::string dos = "C:";
  for (int i = 0; i < kDepth; ++i) {
    tree.writeFile(level + "/Z/IN.X", "u");
    zPaths.push_back(dos + "\\Z");
    level += "/A";
    dos += "\\A";
  }
  tree.writeFile(level + "/DEEP.X", "u");
  std::vector<std::string> expected = {"Directory of " + dos, "DEEP    " + kEntryTail};
  for (int i = kDepth - 1; i >= 0; --i) {
    expected.push_back("Directory of " + zPaths[std::size_t(i)]);
    expected.push_back("IN      " + kEntryTail);
  }
  expected.push_back("       41 file(s)             41 bytes");
  stampFiles(tree.path("drive"));

  auto listWithSixteenDescriptors = [&](unsigned threads) {
    struct rlimit limit = {16, 16};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
    ListingResult result = list(threads);
    std::_Exit(result.complete && listing() == logText(expected) ? 0 : 1);
  };
  for (unsigned threads : {1u, 0u}) {
    EXPECT_EXIT(listWithSixteenDescriptors(threads), ::testing::ExitedWithCode(0), "")
        << threads << " threads (0: as the machine gives)";
  }
}

// The whole program with 16 descriptors, as `ulimit -n 16` leaves it: the one
// X file of the drive lies 40 levels down, and its host is found.
TEST(DriveListerLimitsRun, SixteenDescriptorsStillFindADeepHost) {
  TempTree tree;
  writeHostSetup(tree, "HOST: gate", false);
  std::string deep = "DEEP";
  std::string dos = "C:\\DEEP";
  for (int i = 1; i < 40; ++i) {
    deep += "/L" + std::to_string(i);
    dos += "\\L" + std::to_string(i);
  }
  tree.writeFile(deep + "/IN.X", "U n deephost\r\n");
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit limit = {16, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  CheckerRun run = runChecker(tree);  // the binary inherits the limit
  ::setrlimit(RLIMIT_NOFILE, &saved);
  std::vector<std::string> lines = searchLines(run);
  ASSERT_GE(lines.size(), 3u) << run.console;
  EXPECT_EQ(lines[1], "The following host was found:");
  EXPECT_EQ(lines[2], "    deephost  (in " + dos + "\\IN.X)");
}

// 22 levels of 200-byte names: the deepest directory's host path is longer
// than PATH_MAX, and its entries' user.DOSATTRIB still count.
TEST_F(DriveListerLimits, ListsBeyondPathMax) {
  const std::string name(200, 'n');
  DirectoryChain chain(tree.path("drive"), name, 22);
  ASSERT_TRUE(chain.made());
  ASSERT_GT(tree.path("drive").size() + 22 * 201, std::size_t(PATH_MAX));
  chain.xFile("SHOWN.X");
  chain.xFile("HIDDEN.X", "0x2");
  chain.xFile(".seen.x", "0x20");  // a dot name that its attribute shows
  EXPECT_TRUE(list().complete);
  EXPECT_EQ(listing(), logText({"Directory of " + chain.dosPath(), ".seen   " + kEntryTail,
                                "SHOWN   " + kEntryTail, "        2 file(s)              2 bytes"}));
}

// How much the resident set grew while `body` ran, in a child, in kilobytes.
long residentGrowthKb(const std::function<void()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    struct rusage before, after;
    ::getrusage(RUSAGE_SELF, &before);
    body();
    ::getrusage(RUSAGE_SELF, &after);
    long growth = after.ru_maxrss - before.ru_maxrss;
    // A short write leaves growth at -1 in the parent, which fails the test.
    bool whole = ::write(pipeFds[1], &growth, sizeof growth) == ssize_t(sizeof growth);
    ::_exit(whole ? 0 : 1);
  }
  ::close(pipeFds[1]);
  long growth = -1;
  if (::read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return growth;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainBuild = false;
#else
constexpr bool kPlainBuild = true;
#endif

// 2,000 levels of 12-byte names: what the walk holds grows with the depth
// (one DOS path, a few numbers a level), not with depth times path length,
// which would be some 26 MB here.
TEST_F(DriveListerLimits, ADeepTreeTakesLittleMemory) {
  if (!kPlainBuild) GTEST_SKIP() << "a sanitizer keeps freed memory: resident sizes tell nothing";
  DirectoryChain chain(tree.path("drive"), "LEVELNAME.12", 2000);
  ASSERT_TRUE(chain.made());
  chain.xFile("DEEP.X");
  ListingResult result;
  long growthKb = residentGrowthKb([&] { result = list(); });
  // The child's result is its own; the parent reads the listing it left.
  EXPECT_EQ(listing(), logText({"Directory of " + chain.dosPath(), "DEEP    " + kEntryTail,
                                "        1 file(s)              1 bytes"}));
  EXPECT_GE(growthKb, 0);
  EXPECT_LT(growthKb, 6 * 1024);
}

// The listing goes to a file system of 16 KB, which the lines of 2,000 X
// files overflow: the partial listing is removed and the caller learns why.
// The mount lives in a child's own mount namespace.
TEST_F(DriveListerLimits, AListingThatCannotBeWrittenWholeIsRemoved) {
  for (int i = 0; i < 2000; ++i) tree.writeFile("drive/F" + std::to_string(i) + ".X", "u");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", tree.path("out").c_str(), "tmpfs", 0, "size=16k") != 0)
      ::_exit(3);
    ListingResult result = list();
    bool removed = !tree.exists("out/vornachk.$$$");
    ::umount(tree.path("out").c_str());
    bool told = result.notMade ==
                "vornachk: cannot write the drive listing vornachk.$$$: " + os::errorText(ENOSPC);
    ::_exit(result.created && !result.complete && told && removed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3)
    GTEST_SKIP() << "no private tmpfs mount here (root in an unprivileged container?): a real "
                    "file system filling up under the lister goes untested; the same ends (the "
                    "partial listing removed, the line on standard error, exit code 3) are "
                    "checked in memory by HostFunctions.AListingThatCannotBeWrittenIsNoPass and "
                    "through the program under a file size limit by "
                    "BadInput.ListingCutByTheFileSizeLimit";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DriveListerLimits, AListingThatCannotBeCreatedIsNoListing) {
  tree.writeFile("drive/IN.X", "u");
  tree.writeFile("out/vornachk.$$$", "old");
  tree.setMode("out/vornachk.$$$", 0444);
  ListingResult result = list();
  EXPECT_FALSE(result.created);
  EXPECT_EQ(listing(), "old");
}

}  // namespace
}  // namespace vorna::test
