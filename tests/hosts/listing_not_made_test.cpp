// A drive listing that could not be made, or not read back, is a check not
// made: one line on standard error says why, the report goes on as before,
// and the exit code is 3. The host search runs as a function on a
// small tree; the system layer's fault table fails the calls named.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hosts/host_search.h"
#include "platform/os/posix/system_calls.h"
#include "support/memory_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;

// Fails the first call of one kind that is about a path ending in `suffix`
// (for the descriptor calls: a descriptor opened on such a path) with
// `error`.
struct PathFault {
  std::string suffix;
  bool whenReadBack = false;  // only an open for reading, and its descriptor
  int error = EIO;
  int fd = -1;
  bool failed = false;
  bool matches(const char* path) const { return std::string_view(path).ends_with(suffix); }
  bool failNow() {
    if (failed) return false;
    failed = true;
    errno = error;
    return true;
  }
};
PathFault fault;
os::SystemCalls real;

bool opensThe(const char* path, int flags) {
  return fault.matches(path) && (!fault.whenReadBack || (flags & O_ACCMODE) == O_RDONLY);
}

int openNoting(const char* path, int flags, mode_t mode) {
  int fd = real.open(path, flags, mode);
  if (fd >= 0 && opensThe(path, flags)) fault.fd = fd;
  return fd;
}

void failOpen() {
  os::systemCalls().open = [](const char* path, int flags, mode_t mode) {
    return opensThe(path, flags) && fault.failNow() ? -1 : openNoting(path, flags, mode);
  };
}
void failOpenAt() {
  os::systemCalls().openat = [](int at, const char* path, int flags, mode_t mode) {
    return fault.matches(path) && fault.failNow() ? -1 : real.openat(at, path, flags, mode);
  };
}
void failLstat() {
  os::systemCalls().lstat = [](const char* path, struct stat* st) {
    return fault.matches(path) && fault.failNow() ? -1 : real.lstat(path, st);
  };
}
void failFstat() {
  os::systemCalls().open = openNoting;
  os::systemCalls().fstat = [](int fd, struct stat* st) {
    return fd == fault.fd && fault.failNow() ? -1 : real.fstat(fd, st);
  };
}
void failUnlink() {
  os::systemCalls().unlink = [](const char* path) {
    return fault.matches(path) && fault.failNow() ? -1 : real.unlink(path);
  };
}
void failRead() {
  os::systemCalls().open = openNoting;
  os::systemCalls().read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
    return fd == fault.fd && fault.failNow() ? -1 : real.read(fd, buffer, size);
  };
}
// The search that finds the listing before it is read back looks at it
// with fstatat: the first one that would find it fails.
void failFstatAt() {
  os::systemCalls().fstatat = [](int at, const char* path, struct stat* st, int flags) {
    int found = real.fstatat(at, path, st, flags);
    return found == 0 && fault.matches(path) && fault.failNow() ? -1 : found;
  };
}
// Every open of the root for reading fails, as for a root that may be
// entered but not read: only a look-up by name gets through.
void failRootOpens() {
  os::systemCalls().openat = [](int at, const char* path, int flags, mode_t mode) {
    if (fault.matches(path) && !(flags & O_PATH)) {
      errno = fault.error;
      return -1;
    }
    return real.openat(at, path, flags, mode);
  };
}
// The first read of the root's entries fails.
void failRootRead() {
  os::systemCalls().openat = [](int at, const char* path, int flags, mode_t mode) {
    int fd = real.openat(at, path, flags, mode);
    if (fd >= 0 && fault.matches(path)) fault.fd = fd;
    return fd;
  };
  os::systemCalls().readDirectory = [](int fd, char* buffer, std::size_t size) -> long {
    return fd == fault.fd && fault.failNow() ? -1 : real.readDirectory(fd, buffer, size);
  };
}
// The current directory is removed once the listing is written, before it
// is read back: what an image run meets when its host directory goes.
std::string removedOnClose;
void removeDirectoryOnClose() {
  os::systemCalls().open = openNoting;
  os::systemCalls().close = [](int fd) {
    int closed = real.close(fd);
    if (fd == fault.fd && !fault.failed) {
      fault.failed = true;
      std::filesystem::remove_all(removedOnClose);
    }
    return closed;
  };
}

enum class Fault {
  none, root, lstat, unlink, openBack, goneBack, fstatBack, readBack, findBack, rootOpens, rootRead,
  directoryGone
};

struct Case {
  const char* what;
  std::function<void(const TempTree&)> arrange;  // what has the listing's name
  Fault fail;
  Lines report;      // after "Searching for *.X files..."
  std::string note;  // the line on standard error; empty: the fault's own
  bool kept;         // what has the name is left as it was
  int error = EIO;   // the failed call's
};

void install(Fault fail, int error, const TempTree& tree) {
  os::restoreSystemCalls();
  real = os::systemCalls();
  bool readBack = fail == Fault::openBack || fail == Fault::goneBack ||
                  fail == Fault::fstatBack ||
                  fail == Fault::readBack || fail == Fault::directoryGone;
  bool ofRoot = fail == Fault::root || fail == Fault::rootOpens || fail == Fault::rootRead;
  fault = PathFault{ofRoot ? tree.root() : "vornachk.$$$", readBack, error};
  removedOnClose = tree.path("DAXL");
  switch (fail) {
    case Fault::none: break;
    case Fault::root: failOpenAt(); break;
    case Fault::lstat: failLstat(); break;
    case Fault::unlink: failUnlink(); break;
    case Fault::openBack: case Fault::goneBack: failOpen(); break;
    case Fault::fstatBack: failFstat(); break;
    case Fault::readBack: failRead(); break;
    case Fault::findBack: failFstatAt(); break;
    case Fault::rootOpens: failRootOpens(); break;
    case Fault::rootRead: failRootRead(); break;
    case Fault::directoryGone:
      fault.whenReadBack = false;  // the descriptor the listing is written with
      removeDirectoryOnClose();
      break;
  }
}

const std::string kEio = std::strerror(EIO);
const std::string kEacces = std::strerror(EACCES);
const std::string kEnoent = std::strerror(ENOENT);
const Lines kNone = {"No *.X files were found."};

TEST(ListingNotMade, SaysWhyAndIsNoPass) {
  auto oldListing = [](const TempTree& tree) {
    tree.writeFile("DAXL/vornachk.$$$", "Directory of C:\\OLD\r\nO        X  1\r\n");
    tree.writeFile("OLD/O.X", "U news gate\r\n");
  };
  const Lines oldFound = {"The following host was found:", "    gate  (in C:\\OLD\\O.X)", "",
                          "Your host name \"gate\" was found."};
  const std::string create = "vornachk: cannot create the drive listing vornachk.$$$: ";
  const std::string notReadBack = "vornachk: cannot read back the drive listing vornachk.$$$: ";
  const Case cases[] = {
      {"a read-only file, read as it stands",
       [&](const TempTree& tree) {
         oldListing(tree);
         tree.setMode("DAXL/vornachk.$$$", 0444);
       },
       Fault::none, oldFound, create + "a read-only file has that name", true},
      {"a directory", [](const TempTree& tree) { tree.makeDir("DAXL/vornachk.$$$"); },
       Fault::none, kNone, create + "a directory has that name", true},
      {"a FIFO", [](const TempTree& tree) { tree.makeFifo("DAXL/vornachk.$$$"); }, Fault::none,
       kNone, create + "a link, a FIFO or a device has that name", true},
      {"a dangling link",
       [](const TempTree& tree) { tree.symlink("NOWHERE", "DAXL/vornachk.$$$"); }, Fault::none,
       kNone, create + "a link, a FIFO or a device has that name", true},
      {"a hidden file",
       [](const TempTree& tree) {
         tree.writeFile("DAXL/vornachk.$$$", "");
         tree.makeHidden("DAXL/vornachk.$$$");
       },
       Fault::none, kNone, create + "a hidden or system file has that name", true},
      {"EIO on its lstat", nullptr, Fault::lstat, kNone, create + kEio, false},
      {"EIO on the removal of an old listing", oldListing, Fault::unlink, oldFound,
       create + kEio, false},
      {"EIO on the open of the drive's root", nullptr, Fault::root, kNone, "", false},
      {"EIO on its open when read back", nullptr, Fault::openBack, kNone, "", false},
      // No host failure, so the disk tells nothing: the search tells it.
      {"gone when read back (ENOENT on its open)", nullptr, Fault::goneBack, kNone,
       "vornachk: cannot read back the drive listing vornachk.$$$: it cannot be opened", false,
       ENOENT},
      {"EIO on its fstat when read back", nullptr, Fault::fstatBack, kNone, "", false},
      {"EIO on its read when read back", nullptr, Fault::readBack, kNone, "", false},
      // Once the listing is open, every failure to read it is the host's.
      {"EACCES on its read when read back", nullptr, Fault::readBack, kNone, "", false, EACCES},
      {"ENOENT on its read when read back", nullptr, Fault::readBack, kNone, "", false, ENOENT},
      // A search that does not find the listing just written did not read it back.
      {"EACCES on its fstatat when read back", nullptr, Fault::findBack, kNone,
       notReadBack + "it is no longer found", false, EACCES},
      {"ENOENT on its fstatat when read back", nullptr, Fault::findBack, kNone,
       notReadBack + "it is no longer found", false, ENOENT},
      {"the current directory removed before the listing",
       [](const TempTree& tree) { std::filesystem::remove_all(tree.path("DAXL")); },
       Fault::none, kNone, create + kEnoent, false},
      {"the current directory removed before the read-back", nullptr, Fault::directoryGone,
       kNone, notReadBack + "it is no longer found", false},
      // DOS's "dir" always reads a root: one it cannot read, for any reason,
      // gives no listing.
      {"a root that may be entered but not read", nullptr, Fault::rootOpens, kNone,
       "", false, EACCES},
      {"ENOENT on the opens of the root", nullptr, Fault::rootOpens, kNone, "", false, ENOENT},
      {"EACCES on the first read of the root", nullptr, Fault::rootRead, kNone, "", false,
       EACCES},
      {"ENOENT on the first read of the root", nullptr, Fault::rootRead, kNone, "", false,
       ENOENT},
      {"EIO on the first read of the root", nullptr, Fault::rootRead, kNone, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.makeDir("DAXL/SPOOL");  // in the current directory: the root is not opened for it
    tree.writeFile("FAR/AWAY/A0001.X", "U news gate\n");  // what the lister would find
    if (c.arrange) c.arrange(tree);
    std::string note = c.note;
    const std::string why = std::strerror(c.error);
    const std::string root = "vornachk: cannot make the drive listing vornachk.$$$: cannot ";
    const std::string ofRoot = " the root of drive C: (host path " + tree.root() + "): ";
    if (c.fail == Fault::root || (c.fail == Fault::rootOpens && c.error != EACCES)) {
      note = root + "open" + ofRoot + why;
    } else if (c.fail == Fault::rootOpens) {
      note = root + "read" + ofRoot + "it may be entered but not read";
    } else if (c.fail == Fault::rootRead) {
      note = root + "read" + ofRoot + why;
    } else if (note.empty()) {
      note = std::string("vornachk: cannot ") + (c.fail == Fault::readBack ? "read" : "open") +
             " vornachk.$$$ (host path " + tree.path("DAXL/vornachk.$$$") + "): " + why;
    }
    MemoryRun memory(tree);
    install(c.fail, c.error, tree);
    std::optional<int> exitCode = memory.endCode([](vorna::Run& run) {
      hostSearch(run, "gate", "C:\\DAXL\\SPOOL\\");
      run.endRun(0);
    });
    os::restoreSystemCalls();
    EXPECT_EQ(exitCode, kExitCheckNotMade);
    Lines expected = {"Searching for *.X files..."};
    expected.insert(expected.end(), c.report.begin(), c.report.end());
    EXPECT_EQ(memory.lines(), expected);
    EXPECT_EQ(memory.portNotes(), Lines{note});
    EXPECT_EQ(tree.exists("DAXL/vornachk.$$$"), c.kept);
  }
}

}  // namespace
}  // namespace vorna::test
