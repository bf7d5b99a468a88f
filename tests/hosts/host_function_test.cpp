// The host search and the host report called as functions on a small tree
// in the test process.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "hosts/host_report.h"
#include "hosts/host_search.h"
#include "support/memory_run.h"
#include "support/messages.h"
#ifndef _WIN32
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/disk/command.h"
#include "platform/os/posix/system_calls.h"
#include "platform/os/signals.h"
#endif

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;

XFilePaths pathsOf(const Lines& paths) {
  XFilePaths list;
  for (const std::string& path : paths) list.append(path);
  return list;
}

struct ReportCase {
  const char* what;
  Lines paths;
  std::string hostName;
  Lines report;
  std::optional<int> exitCode;  // nothing: the report returned
};

TEST(HostFunctions, ReportVerdicts) {
  TempTree tree;
  tree.writeFile("S/A.X", "U news gate\n");
  tree.writeFile("S/B.X", "U news relay\nC rmail x\n");
  tree.writeFile("S/C.X", "U news gate\n");
  tree.writeFile("S/EMPTY.X", "");
  tree.writeFile("S/NOHOST.X", "C rmail x\n");
  const std::string notFound = "ERROR: Your host name \"Gate\" was not found in any of the .X files";
  const ReportCase cases[] = {
      {"none", {}, "gate", {"No *.X files were found."}, std::nullopt},
      {"found", {"C:\\S\\A.X", "C:\\S\\B.X", "C:\\S\\C.X"}, "gate",
       {"The following hosts were found:", "    gate  (in C:\\S\\A.X)",
        "    relay  (in C:\\S\\B.X)", "", "Your host name \"gate\" was found."},
       std::nullopt},
      {"case counts", {"C:\\S\\A.X"}, "Gate",
       {"The following host was found:", "    gate  (in C:\\S\\A.X)", "", notFound,
        "       on your drive. The HOST name in your VORNA.CTL file must be",
        "       spelled exactly as it is in the .X files including case.",
        "       UPPERCASE is different than lowercase!"},
       2},
      {"dynamic, empty and hostless files", {"C:\\S\\EMPTY.X", "C:\\S\\NOHOST.X", "C:\\S\\B.X"},
       "DYNAMIC",
       {"The following hosts were found:", "    relay  (in C:\\S\\B.X)", "",
        "Your host name is set to DYNAMIC which will honor any host name.", "",
        "ERROR: 1 files had Zero length!"},
       std::nullopt},
      {"nothing readable", {"C:\\S\\GONE.X"}, "gate", {"The following host was found:", "None."},
       std::nullopt},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRun memory(tree);
    XFilePaths paths = pathsOf(c.paths);
    EXPECT_EQ(memory.endCode([&](vorna::Run& run) { reportHosts(run, paths, c.hostName); }),
              c.exitCode);
    EXPECT_EQ(memory.lines(), c.report);
  }
}

// A trailing "." on a directory of UUCPIN: names the directory without it;
// the files found are reported under the path as it was written.
TEST(HostFunctions, DirectCollectionKeepsThePathAsWritten) {
  TempTree tree;
  tree.writeFile("UUCP/IN/A0001.X", "U news gate\n");
  MemoryRun memory(tree);
  EXPECT_EQ(memory.endCode([](vorna::Run& run) { hostSearch(run, "gate", "C:\\UUCP\\IN.\\"); }),
            std::nullopt);
  EXPECT_EQ(memory.lines(),
            (Lines{"Searching for *.X files...", "The following host was found:",
                   "    gate  (in C:\\UUCP\\IN.\\A0001.X)", "", "Your host name \"gate\" was found."}));
}

// An UUCPIN: whose drive is no letter: "dir" lists nothing, as DOS's did for
// an invalid drive, but its redirection leaves an empty file, which the
// search deletes like any listing.
TEST(HostFunctions, TheEmptyListingOfAnInvalidDriveIsDeleted) {
  TempTree tree;
  tree.makeDir("DAXL");
  MemoryRun memory(tree);
  EXPECT_EQ(memory.endCode([](vorna::Run& run) { hostSearch(run, "gate", "1:\\SPOOL\\"); }),
            std::nullopt);
  EXPECT_EQ(memory.lines(), (Lines{"Searching for *.X files...", "No *.X files were found."}));
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

#ifndef _WIN32
// Until the search deletes it, that empty listing is the file a signal
// removes: a run ended at once right after the listing was made leaves no
// vornachk.$$$ behind.
TEST(HostFunctions, TheEmptyListingOfAnInvalidDriveIsRemovedWhenTheRunEndsAtOnce) {
  TempTree tree;
  tree.makeDir("DAXL");
  EXPECT_EXIT(
      {
        MemoryRun memory(tree);
        ListingResult listing = listDriveInto(memory.disk(), '1', "vornachk.$$$");
        if (!listing.created || !tree.exists("DAXL/vornachk.$$$")) std::_Exit(1);
        os::endAtOnce("vornachk: ended", 9);
      },
      ::testing::ExitedWithCode(9), "vornachk: ended");
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}
#endif

#ifndef _WIN32
// A disk that fills up while the listing is written: the listing's first
// write takes all of its first piece but the last byte, so that what stands
// names the X file; every later write to it fails with ENOSPC. Other
// descriptors write as usual.
std::atomic<bool> diskFull{false};
std::atomic<std::size_t> bytesTaken{0};

bool isListing(int fd) {
  char target[4096];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  return n > 0 && std::string_view(target, std::size_t(n)).ends_with("/vornachk.$$$");
}

ssize_t writevUntilFull(int fd, const struct iovec* parts, int count) {
  if (!isListing(fd)) return ::writev(fd, parts, count);
  if (!diskFull.exchange(true) && count > 0 && parts[0].iov_len > 1) {
    ssize_t n = ::write(fd, parts[0].iov_base, parts[0].iov_len - 1);
    if (n > 0) bytesTaken += std::size_t(n);
    return n;
  }
  errno = ENOSPC;
  return -1;
}

ssize_t writeUntilFull(int fd, const void* bytes, std::size_t size) {
  if (!isListing(fd)) return ::write(fd, bytes, size);
  errno = ENOSPC;
  return -1;
}

// The drive listing cannot be written whole (the disk fills up): the partial
// file is removed before it is read, so the X file it names is not found;
// the port says why (the line the program writes to standard error), the
// search goes on as without a listing, and the run can no longer end as a
// pass: exit code 3. The lister's test on a small tmpfs needs a private
// mount; this one checks these ends without one, as does
// BadInput.ListingCutByTheFileSizeLimit through the program.
TEST(HostFunctions, AListingThatCannotBeWrittenIsNoPass) {
  TempTree tree;
  tree.makeDir("DAXL");
  tree.writeFile("FAR/AWAY/A0001.X", "U news gate\n");
  MemoryRun memory(tree);
  diskFull = false;
  bytesTaken = 0;
  os::systemCalls().writev = writevUntilFull;
  os::systemCalls().write = writeUntilFull;
  std::optional<int> exitCode = memory.endCode([](vorna::Run& run) {
    hostSearch(run, "gate", "C:\\UUCP\\SPOOL\\");
    run.endRun(0);
  });
  os::restoreSystemCalls();
  EXPECT_GT(bytesTaken.load(), 0u) << "the listing was never partly written";
  EXPECT_EQ(exitCode, kExitCheckNotMade);
  EXPECT_EQ(memory.lines(), (Lines{"Searching for *.X files...", "No *.X files were found."}));
  EXPECT_EQ(memory.portNotes(),
            (Lines{"vornachk: cannot write the drive listing vornachk.$$$: No space left on device"}));
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// The descriptor of the X file that the tests below watch, the bytes read
// through it, and whether its first read fails.
struct WatchedXFile {
  std::string path;
  int fd = -1;
  std::size_t bytesRead = 0;
  bool failFirstRead = false;
  int readError = EIO;  // the first read's, when it fails
};
WatchedXFile watched;
os::SystemCalls realCalls;

void watchXFile(const std::string& path, bool failFirstRead, int readError = EIO) {
  os::restoreSystemCalls();
  realCalls = os::systemCalls();
  watched = WatchedXFile{path, -1, 0, failFirstRead, readError};
  os::systemCalls().open = [](const char* name, int flags, mode_t mode) {
    int fd = realCalls.open(name, flags, mode);
    if (fd >= 0 && name == watched.path) watched.fd = fd;
    return fd;
  };
  os::systemCalls().read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
    if (fd != watched.fd) return realCalls.read(fd, buffer, size);
    if (watched.failFirstRead) {
      watched.failFirstRead = false;
      errno = watched.readError;
      return -1;
    }
    ssize_t n = realCalls.read(fd, buffer, size);
    if (n > 0) watched.bytesRead += std::size_t(n);
    return n;
  };
}

// An X file whose first read fails is the host's failure, not an empty file;
// "no such entry" and "permission denied" answer a look-up or an open, so
// once the X file is open a read that fails with them is the host's too.
TEST(HostFunctions, AnXFileWhoseReadFailsAfterItsOpenIsTheSystemsFailure) {
  for (int error : {EIO, EACCES, ENOENT}) {
    SCOPED_TRACE(error);
    TempTree tree;
    tree.writeFile("S/A.X", "U news gate\n");
    tree.writeFile("S/B.X", "U news other\n");
    MemoryRun memory(tree);
    watchXFile(tree.path("S/B.X"), true, error);
    XFilePaths paths = pathsOf({"C:\\S\\A.X", "C:\\S\\B.X"});
    std::optional<int> exitCode = memory.endCode([&](vorna::Run& run) {
      reportHosts(run, paths, "gate");
      run.endRun(0);
    });
    os::restoreSystemCalls();
    EXPECT_EQ(exitCode, kExitCheckNotMade);
    EXPECT_EQ(memory.lines(), (Lines{"The following hosts were found:", "    gate  (in C:\\S\\A.X)",
                                     "", "Your host name \"gate\" was found."}));
    EXPECT_EQ(memory.portNotes(), (Lines{"vornachk: cannot read C:\\S\\B.X (host path " +
                                         tree.path("S/B.X") + "): " + std::strerror(error)}));
  }
}

// X files come from other machines: of one whose first line is 100 MB long,
// no more is read than that line can hold (a line of the longest length and
// a byte to tell it is longer), as little as of a short one.
TEST(HostFunctions, AnXFilesLongFirstLineIsNotReadToItsEnd) {
  TempTree tree;
  tree.writeFile("S/LONG.X", "U news gate ");
  ASSERT_EQ(::truncate(tree.path("S/LONG.X").c_str(), 100 << 20), 0);  // NULs, no line end
  MemoryRun memory(tree);
  watchXFile(tree.path("S/LONG.X"), false);
  XFilePaths paths = pathsOf({"C:\\S\\LONG.X"});
  EXPECT_EQ(memory.endCode([&](vorna::Run& run) { reportHosts(run, paths, "gate"); }),
            std::nullopt);
  os::restoreSystemCalls();
  EXPECT_EQ(memory.lines(), (Lines{"The following host was found:", "None."}));
  EXPECT_EQ(watched.bytesRead, 32751u);
}
#endif

}  // namespace
}  // namespace vorna::test
