// A disk image read at any offset through the system layer, as the FAT
// reader's block source: exact reads or a failure, never a signal, also when
// the file shrinks under the run.
#include "platform/disk/image_block_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/tree.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/posix/system_calls.h"
#endif

namespace vorna {
namespace {

using test::TempTree;

std::string bytesOf(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char(i * 13 + i / 256);
  return bytes;
}

std::string readAt(ImageBlockSource& source, std::uint64_t offset, std::size_t size, bool& ok) {
  std::vector<std::uint8_t> buffer(size);
  ok = source.readAt(offset, buffer);
  return std::string(buffer.begin(), buffer.end());
}

TEST(ImageBlockSource, ReadsExactlyWhatIsAskedAtAnyOffset) {
  TempTree tree;
  std::string image = bytesOf(100000);
  tree.writeFile("bbs.img", image);
  ImageBlockSource source;
  ASSERT_TRUE(source.open(tree.path("bbs.img")));
  EXPECT_EQ(source.size(), image.size());
  bool ok = false;
  for (std::uint64_t offset : {0u, 511u, 65536u, 99000u}) {
    EXPECT_EQ(readAt(source, offset, 1000, ok), image.substr(offset, 1000));
    EXPECT_TRUE(ok);
  }
  readAt(source, 99999, 2, ok);
  EXPECT_FALSE(ok);  // past the end
  readAt(source, ~std::uint64_t(0) - 1, 4, ok);
  EXPECT_FALSE(ok);
}

TEST(ImageBlockSource, AFileThatShrinksGivesAFailedRead) {
  TempTree tree;
  tree.writeFile("bbs.img", bytesOf(100000));
  ImageBlockSource source;
  ASSERT_TRUE(source.open(tree.path("bbs.img")));
  std::filesystem::resize_file(tree.path("bbs.img"), 4096);
  bool ok = true;
  readAt(source, 8192, 512, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(source.lastError(), 0);  // an early end, not an error of the system
  readAt(source, 3584, 1024, ok);  // half of it is gone
  EXPECT_FALSE(ok);
  EXPECT_EQ(readAt(source, 0, 16, ok), bytesOf(16));
  EXPECT_TRUE(ok);
}

TEST(ImageBlockSource, OpensNeitherADirectoryNorAMissingFile) {
  TempTree tree;
  tree.makeDir("folder");
  ImageBlockSource source;
  EXPECT_FALSE(source.open(tree.path("folder")));
  EXPECT_FALSE(source.open(tree.path("missing.img")));
}

#ifndef _WIN32
// A file grown with a hole (on Windows a file is sparse only when marked so).
TEST(ImageBlockSource, ASparseFileStoresLessThanItsSize) {
  TempTree tree;
  tree.writeFile("sparse.img", bytesOf(4096));
  std::filesystem::resize_file(tree.path("sparse.img"), 1 << 30);
  ImageBlockSource source;
  ASSERT_TRUE(source.open(tree.path("sparse.img")));
  EXPECT_EQ(source.size(), 1u << 30);
  EXPECT_LT(source.storedBytes(), 1u << 20);
}

// An image larger than 4 GiB is read past that mark also by a 32-bit
// program, whose file offsets would otherwise end at 2 GiB.
TEST(ImageBlockSource, ReadsBeyondFourGigabytes) {
  TempTree tree;
  const std::uint64_t far = (std::uint64_t(9) << 29) + 512;  // 4.5 GiB and a sector
  const std::string bytes = bytesOf(512);
  int fd = ::open(tree.path("large.img").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), off_t(far)), ssize_t(bytes.size()))
      << std::strerror(errno);
  ::close(fd);
  ImageBlockSource source;
  ASSERT_TRUE(source.open(tree.path("large.img")));
  EXPECT_EQ(source.size(), far + 512);
  bool ok = false;
  EXPECT_EQ(readAt(source, far, 512, ok), bytes);
  EXPECT_TRUE(ok);
}

TEST(ImageBlockSource, OpensNoFifoOrCharacterDevice) {
  TempTree tree;
  tree.makeFifo("fifo");
  ImageBlockSource source;
  EXPECT_FALSE(source.open(tree.path("fifo")));  // and does not block
  EXPECT_FALSE(source.open("/dev/null"));
}

TEST(ImageBlockSource, ABlockDeviceHasTheSizeTheSystemGives) {
  TempTree tree;
  tree.writeFile("card", bytesOf(4096));
  os::systemCalls().fstat = [](int fd, struct stat* st) {
    int result = ::fstat(fd, st);
    st->st_mode = (st->st_mode & ~S_IFMT) | S_IFBLK;
    return result;
  };
  os::systemCalls().blockDeviceSize = [](int) -> long long { return 2048; };
  ImageBlockSource source;
  bool opened = source.open(tree.path("card"));
  os::systemCalls().blockDeviceSize = [](int) -> long long {
    errno = ENOTTY;
    return -1;
  };
  ImageBlockSource unsized;
  bool openedUnsized = unsized.open(tree.path("card"));
  os::restoreSystemCalls();
  ASSERT_TRUE(opened);
  EXPECT_EQ(source.size(), 2048u);
  bool ok = false;
  EXPECT_EQ(readAt(source, 1024, 1024, ok), bytesOf(2048).substr(1024));
  EXPECT_TRUE(ok);
  EXPECT_FALSE(openedUnsized);
  EXPECT_EQ(unsized.lastError(), ENOTTY);
}

TEST(ImageBlockSource, AnInputErrorAndShortReadsOfTheSystem) {
  TempTree tree;
  tree.writeFile("bbs.img", bytesOf(8192));
  ImageBlockSource source;
  ASSERT_TRUE(source.open(tree.path("bbs.img")));
  // Reads that come back in pieces, and one interrupted, still read whole.
  static int calls;
  calls = 0;
  os::systemCalls().pread = [](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
    if (++calls == 1) {
      errno = EINTR;
      return -1;
    }
    return ::pread(fd, buffer, std::min<std::size_t>(size, 100), offset);
  };
  bool whole = false;
  std::string pieces = readAt(source, 1000, 1000, whole);
  os::systemCalls().pread = [](int, void*, std::size_t, off_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  bool failed = true;
  readAt(source, 0, 512, failed);
  int error = source.lastError();
  os::restoreSystemCalls();
  EXPECT_TRUE(whole);
  EXPECT_EQ(pieces, bytesOf(8192).substr(1000, 1000));
  EXPECT_FALSE(failed);
  EXPECT_EQ(error, EIO);
}

// A read that waits for no disk tells bytes out of the system's cache from
// bytes it lacks, and a system that cannot tell from both; it never records
// an error of its own, and the plain read after it is untouched.
TEST(ImageBlockSource, AReadThatWaitsForNoDisk) {
  TempTree tree;
  tree.writeFile("bbs.img", bytesOf(8192));
  ImageBlockSource source;
  ASSERT_TRUE(source.open(tree.path("bbs.img")));
  struct Case {
    ssize_t (*call)(int, void*, std::size_t, off_t);
    fat::CachedRead expected;
  };
  const Case cases[] = {
      {[](int fd, void* b, std::size_t n, off_t at) -> ssize_t { return ::pread(fd, b, n, at); },
       fat::CachedRead::read},
      {[](int, void*, std::size_t, off_t) -> ssize_t { errno = EAGAIN; return -1; },
       fat::CachedRead::notCached},
      {[](int fd, void* b, std::size_t, off_t at) -> ssize_t { return ::pread(fd, b, 100, at); },
       fat::CachedRead::notCached},
      {[](int, void*, std::size_t, off_t) -> ssize_t { errno = EOPNOTSUPP; return -1; },
       fat::CachedRead::unknown},
  };
  for (const Case& c : cases) {
    os::systemCalls().preadIfCached = c.call;
    std::vector<std::uint8_t> buffer(512);
    fat::CachedRead got = source.readAtIfCached(1024, buffer);
    os::restoreSystemCalls();
    EXPECT_EQ(got, c.expected);
    if (got == fat::CachedRead::read) {
      EXPECT_EQ(std::string(buffer.begin(), buffer.end()), bytesOf(8192).substr(1024, 512));
    }
    EXPECT_EQ(source.lastError(), 0);
  }
  std::vector<std::uint8_t> past(512);
  EXPECT_EQ(source.readAtIfCached(8000, past), fat::CachedRead::unknown);  // past the end
}
#endif

}  // namespace
}  // namespace vorna
