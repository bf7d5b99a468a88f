// The host failing under the run: every system call that a whole run makes
// fails in its turn (the k-th call of one kind gives EIO), through the fault
// table of the system layer. A run whose right verdict is 2 never ends with
// 0 and never leaves a listing behind; a run whose right verdict is 0 either
// says on standard error what failed and ends with 3, or had lost nothing by
// the failure. Then the failures
// that a report alone would hide, by name; a current directory that cannot
// be read; and a real I/O error through the real program.
#include <gtest/gtest.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "platform/disk/drive_table_setup.h"
#include "platform/os/posix/system_calls.h"
#include "support/memory_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;

enum Kind {
  kOpen, kOpenAt, kClose, kRead, kWrite, kWritev, kFstat, kFstatAt, kLstat, kFtruncate,
  kLseek, kUnlink, kReadDirectory, kGetDosAttrib, kGetPathDosAttrib, kKinds
};
constexpr const char* kKindNames[kKinds] = {
    "open", "openat", "close", "read", "write", "writev", "fstat", "fstatat", "lstat",
    "ftruncate", "lseek", "unlink", "readDirectory", "getDosAttrib", "getPathDosAttrib"};

// Counts the calls of each kind, fails the chosen one, and remembers which
// file each descriptor is open on, so that a failure can be put down to it.
struct Faults {
  std::array<std::atomic<long>, kKinds> calls{};
  int failKind = -1;
  long failAt = 0;
  std::string failedOn;  // the path the failed call was about
  std::mutex lock;
  std::map<int, std::string> opened;
  std::array<std::vector<std::string>, kKinds> about;  // what each call was about

  void reset(int kind, long at) {
    for (auto& count : calls) count = 0;
    failKind = kind;
    failAt = at;
    failedOn.clear();
    opened.clear();
    for (auto& calls : about) calls.clear();
  }
  bool fail(Kind kind, std::string_view what) {
    long n = ++calls[kind];
    std::lock_guard<std::mutex> hold(lock);
    about[kind].emplace_back(what);
    if (kind != failKind || n != failAt) return false;
    failedOn = what;
    errno = EIO;
    return true;
  }
  std::string pathOf(int fd) {
    std::lock_guard<std::mutex> hold(lock);
    auto found = opened.find(fd);
    return found == opened.end() ? std::string() : found->second;
  }
  int remember(int fd, std::string path) {
    if (fd >= 0) {
      std::lock_guard<std::mutex> hold(lock);
      opened[fd] = std::move(path);
    }
    return fd;
  }
};

Faults faults;
os::SystemCalls real;

int fOpen(const char* p, int f, mode_t m) {
  return faults.fail(kOpen, p) ? -1 : faults.remember(real.open(p, f, m), p);
}
int fOpenAt(int d, const char* p, int f, mode_t m) {
  std::string about = faults.pathOf(d) + "/" + p;
  return faults.fail(kOpenAt, about) ? -1 : faults.remember(real.openat(d, p, f, m), about);
}
int fClose(int fd) { return faults.fail(kClose, faults.pathOf(fd)) ? -1 : real.close(fd); }
ssize_t fRead(int fd, void* b, std::size_t n) {
  return faults.fail(kRead, faults.pathOf(fd)) ? -1 : real.read(fd, b, n);
}
ssize_t fWrite(int fd, const void* b, std::size_t n) {
  return faults.fail(kWrite, faults.pathOf(fd)) ? -1 : real.write(fd, b, n);
}
ssize_t fWritev(int fd, const struct iovec* v, int n) {
  return faults.fail(kWritev, faults.pathOf(fd)) ? -1 : real.writev(fd, v, n);
}
int fFstat(int fd, struct stat* st) {
  return faults.fail(kFstat, faults.pathOf(fd)) ? -1 : real.fstat(fd, st);
}
int fFstatAt(int d, const char* p, struct stat* st, int f) {
  return faults.fail(kFstatAt, faults.pathOf(d) + "/" + p) ? -1 : real.fstatat(d, p, st, f);
}
int fLstat(const char* p, struct stat* st) {
  return faults.fail(kLstat, p) ? -1 : real.lstat(p, st);
}
int fFtruncate(int fd, off_t n) {
  return faults.fail(kFtruncate, faults.pathOf(fd)) ? -1 : real.ftruncate(fd, n);
}
off_t fLseek(int fd, off_t at, int whence) {
  return faults.fail(kLseek, faults.pathOf(fd)) ? -1 : real.lseek(fd, at, whence);
}
int fUnlink(const char* p) { return faults.fail(kUnlink, p) ? -1 : real.unlink(p); }
long fReadDirectory(int fd, char* b, std::size_t n) {
  return faults.fail(kReadDirectory, faults.pathOf(fd)) ? -1 : real.readDirectory(fd, b, n);
}
long fGetDosAttrib(int fd, char* b, std::size_t n) {
  return faults.fail(kGetDosAttrib, faults.pathOf(fd)) ? -1 : real.getDosAttrib(fd, b, n);
}
long fGetPathDosAttrib(const char* p, bool follow, char* b, std::size_t n) {
  return faults.fail(kGetPathDosAttrib, p) ? -1 : real.getPathDosAttrib(p, follow, b, n);
}

void installFaults() {
  os::restoreSystemCalls();
  real = os::systemCalls();
  os::SystemCalls& table = os::systemCalls();
  table.open = fOpen;
  table.openat = fOpenAt;
  table.close = fClose;
  table.read = fRead;
  table.write = fWrite;
  table.writev = fWritev;
  table.fstat = fFstat;
  table.fstatat = fFstatAt;
  table.lstat = fLstat;
  table.ftruncate = fFtruncate;
  table.lseek = fLseek;
  table.unlink = fUnlink;
  table.readDirectory = fReadDirectory;
  table.getDosAttrib = fGetDosAttrib;
  table.getPathDosAttrib = fGetPathDosAttrib;
}

struct Outcome {
  int exitCode = -1;
  Lines lines;
  Lines notes;
};

// A whole run in the test process, from the banner on, in C:\DAXL.
Outcome runWhole(const TempTree& tree) {
  MemoryRun memory(tree);
  Outcome outcome;
  outcome.exitCode = memory.endCode([](Run& run) { runChecks(run, ""); }).value_or(-1);
  outcome.lines = memory.lines();
  outcome.notes = memory.portNotes();
  return outcome;
}

// ---- The set-ups ------------------------------------------------------------

std::string configRecord(unsigned char type, const std::string& data) {
  return std::string{char(type), char(data.size() % 255), char(data.size() / 255)} + data;
}
std::string boardRecord(const std::string& name, bool flagged) {
  std::string data = name + std::string(16 - name.size(), ' ');
  data.resize(64, '\0');
  if (flagged) data[20] = 'X';
  return configRecord(0x0A, data);
}

// The good set-up with NEWS.LST, CONFIG.CTL and ALIASIN.LST, so that every
// file the run reads is there; `host` and where the X file lies vary it.
void writeSetup(const TempTree& tree, bool flaggedNews, const std::string& host, bool inSpool) {
  writeGoodSetup(tree);
  Lines control = goodControlLines();
  for (std::string& line : control)
    if (line.rfind("HOST:", 0) == 0) line = "HOST: " + host;
  tree.writeFile("DAXL/VORNA.CTL", dosText(control));
  tree.writeFile("DAXL/NEWS.LST", "GENERAL.chat\r\nGENERAL.misc\r\n" +
                                      std::string(flaggedNews ? "FLAGGED.news\r\n" : ""));
  tree.writeFile("DAXL/CONFIG.CTL", configRecord(0xFF, {1, 2}) + boardRecord("GENERAL", false) +
                                        boardRecord("FLAGGED", true));
  tree.writeFile("DAXL/ALIASIN.LST", "list=C:\\DAXL\\NOSUCH.TXT\r\n");
  if (!inSpool) {
    std::filesystem::remove(tree.path("UUCP/SPOOL/X0001.X"));
    tree.writeFile("FAR/AWAY/X0001.X", "U news gate\r\n");
  }
}

struct Case {
  const char* what;
  bool flaggedNews;
  std::string host;
  bool inSpool;
  int rightVerdict;
};

const Case kSetUps[] = {
    {"a news board with A3 flags", true, "gate", true, 2},
    {"a host not found, through the drive listing", false, "other", false, 2},
    {"good, X files in the spool", false, "gate", true, 0},
    {"good, through the drive listing", false, "gate", false, 0},
};

// A failure that loses nothing the report stands on may pass silently: a
// close, a delete tried again, and what the program writes for itself (the
// log, whose own notes are elsewhere, and the DOS bits of a file it writes).
bool mayPassSilently(int kind, const std::string& about) {
  bool written = about.ends_with("vornachk.log") || about.ends_with("vornachk.$$$");
  if (kind == kClose || kind == kUnlink) return true;
  if (about.ends_with("vornachk.log")) return true;
  return written && (kind == kGetDosAttrib || kind == kGetPathDosAttrib || kind == kLstat);
}

class HostFailure : public testing::Test {
 protected:
  void SetUp() override { installFaults(); }
  void TearDown() override { os::restoreSystemCalls(); }
};

TEST_F(HostFailure, EveryFailedCallOfAWholeRun) {
  for (const Case& setUp : kSetUps) {
    SCOPED_TRACE(setUp.what);
    TempTree tree;
    writeSetup(tree, setUp.flaggedNews, setUp.host, setUp.inSpool);
    faults.reset(-1, 0);
    const Outcome clean = runWhole(tree);
    ASSERT_EQ(clean.exitCode, setUp.rightVerdict);
    ASSERT_EQ(clean.notes, Lines{});
    std::array<long, kKinds> counts;
    for (int kind = 0; kind < kKinds; ++kind) counts[kind] = faults.calls[kind];
    for (int kind = 0; kind < kKinds; ++kind) {
      for (long at = 1; at <= counts[kind]; ++at) {
        SCOPED_TRACE(std::string(kKindNames[kind]) + " call " + std::to_string(at));
        faults.reset(kind, at);
        Outcome failed = runWhole(tree);
        SCOPED_TRACE("on " + faults.failedOn);
        EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
        std::filesystem::remove(tree.path("DAXL/vornachk.$$$"));
        if (setUp.rightVerdict != 0) {
          EXPECT_NE(failed.exitCode, 0);
          continue;
        }
        if (failed.notes.empty() && mayPassSilently(kind, faults.failedOn)) {
          EXPECT_EQ(failed.lines, clean.lines);
          EXPECT_EQ(failed.exitCode, 0);
          continue;
        }
        // Told: one line that names what failed and why. The log is a copy of
        // the report, not a check: the console still holds the report whole.
        ASSERT_EQ(failed.notes.size(), 1u) << testing::PrintToString(failed.notes);
        if (faults.failedOn.ends_with("vornachk.log")) {
          EXPECT_TRUE(failed.notes[0].starts_with("vornachk: vornachk.log ")) << failed.notes[0];
          EXPECT_NE(failed.notes[0].find("(Input/output error)"), std::string::npos)
              << failed.notes[0];
          EXPECT_EQ(failed.lines, clean.lines);
          EXPECT_EQ(failed.exitCode, 0);
          continue;
        }
        EXPECT_TRUE(failed.notes[0].starts_with("vornachk: cannot ")) << failed.notes[0];
        EXPECT_TRUE(failed.notes[0].ends_with(": Input/output error")) << failed.notes[0];
        EXPECT_NE(failed.exitCode, 0);
      }
    }
  }
}

// The failures that the report alone would have hidden, each with its line:
// a control file that cannot be opened or read, and a directory probe that
// reads as "not found" although the directory may well be there.
TEST_F(HostFailure, EachFailureIsToldWhereItHappened) {
  struct Named {
    const char* what;
    Case setUp;
    Kind kind;
    std::string about;  // the end of the path the failed call is about
    std::string operation;
    std::string dosPath;
    std::string hostPath;  // below the tree's root
    std::string reportHas;
  };
  const Case flagged = kSetUps[0];
  const Case good = kSetUps[2];
  const Named cases[] = {
      {"the open of CONFIG.CTL", flagged, kOpen, "/CONFIG.CTL", "open", "config.ctl",
       "DAXL/CONFIG.CTL", "ERROR: \"GENERAL\" is not setup in ZUBRA for (BOARD: option in VORNA.CTL)"},
      {"a read of CONFIG.CTL", flagged, kRead, "/CONFIG.CTL", "read", "config.ctl",
       "DAXL/CONFIG.CTL", "Checking NEWS.LST"},
      {"a read of NEWS.LST", flagged, kRead, "/NEWS.LST", "read", "news.lst", "DAXL/NEWS.LST",
       "Checking NEWS.LST"},
      {"a read of VORNA.CTL", good, kRead, "/VORNA.CTL", "read", "vorna.ctl", "DAXL/VORNA.CTL",
       "Required paramater: UUCICO: is missing!"},
      {"a read of ALIASIN.LST", good, kRead, "/ALIASIN.LST", "read", "aliasin.lst",
       "DAXL/ALIASIN.LST", "Checking ALIASIN.LST"},
      {"the directory probe of UUCPOUT:", good, kReadDirectory, "/UUCP", "search for",
       "C:\\UUCP\\OUT", "UUCP", "ERROR: Directory not found."},
      {"the probe of USERLOG.BBS", good, kReadDirectory, "/DAXL", "search for",
       "C:\\DAXL\\userlog.bbs", "DAXL", "USERLOG: C:\\DAXL"},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    writeSetup(tree, c.setUp.flaggedNews, c.setUp.host, c.setUp.inSpool);
    faults.reset(-1, 0);
    runWhole(tree);
    const std::vector<std::string> calls = faults.about[c.kind];
    const std::string expected = "vornachk: cannot " + c.operation + " " + c.dosPath +
                                 " (host path " + tree.path(c.hostPath) + "): Input/output error";
    // Of the calls about that path, the one made for this check.
    bool seen = false;
    for (std::size_t at = 0; at < calls.size(); ++at) {
      if (!calls[at].ends_with(c.about)) continue;
      faults.reset(c.kind, long(at + 1));
      Outcome failed = runWhole(tree);
      EXPECT_NE(failed.exitCode, 0);
      ASSERT_EQ(failed.notes.size(), 1u);
      if (failed.notes[0] != expected) continue;
      EXPECT_EQ(failed.exitCode, kExitCheckNotMade);
      // A read that fails at the end of what was read already loses nothing.
      if (std::find(failed.lines.begin(), failed.lines.end(), c.reportHas) != failed.lines.end())
        seen = true;
    }
    EXPECT_TRUE(seen) << expected << " with \"" << c.reportHas << "\"";
  }
}

// A current directory that the system cannot tell is the port's set-up
// failing: the run stops before anything, with the reason.
TEST_F(HostFailure, ACurrentDirectoryThatCannotBeReadIsAFault) {
  os::systemCalls().getcwd = [](char*, std::size_t) -> char* {
    errno = EIO;
    return nullptr;
  };
  DriveSetup setup = driveSetupFromEnvironment();
  ASSERT_TRUE(setup.fault);
  EXPECT_EQ(*setup.fault, "vornachk: cannot read the current directory: Input/output error");
}

// A file system that keeps no DOS attributes answers every attribute read
// with ENOTSUP, which is no failure: a read-only log is told as read-only,
// and the run's own refusals leave no error behind to be told.
TEST_F(HostFailure, AFileSystemWithoutDosAttributesIsNoFailure) {
  os::systemCalls().getDosAttrib = [](int, char*, std::size_t) -> long {
    errno = ENOTSUP;
    return -1;
  };
  os::systemCalls().getPathDosAttrib = [](const char*, bool, char*, std::size_t) -> long {
    errno = ENOTSUP;
    return -1;
  };
  TempTree tree;
  writeSetup(tree, false, "gate", true);
  tree.writeFile("DAXL/vornachk.log", "an old report");
  tree.setMode("DAXL/vornachk.log", 0444);
  Outcome run = runWhole(tree);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.notes, Lines{"vornachk: vornachk.log cannot be written (it is read-only), so the "
                             "report is on the console only; the old vornachk.log was left as "
                             "it was"});
  EXPECT_EQ(tree.readFile("DAXL/vornachk.log"), "an old report");
}

// A real I/O error, without the fault table: on Linux, reading the start of
// /proc/self/mem fails with EIO. The real program, with files of the board
// that are links to it: the line, exit code 3, and an X file so unreadable
// is not taken for an empty one.
TEST(HostFailureOfTheRealProgram, ARealInputOutputError) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  TempTree tree;
  writeSetup(tree, false, "gate", true);
  std::filesystem::remove(tree.path("DAXL/NEWS.LST"));
  tree.symlink("/proc/self/mem", "DAXL/NEWS.LST");
  tree.symlink("/proc/self/mem", "UUCP/SPOOL/X0002.X");
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  EXPECT_EQ(run.errors,
            "vornachk: cannot read news.lst (host path ./NEWS.LST): Input/output error\n"
            "vornachk: cannot read C:\\UUCP\\SPOOL\\X0002.X (host path " +
                tree.path("UUCP/SPOOL/X0002.X") + "): Input/output error\n");
  EXPECT_EQ(run.console.find("Zero length"), std::string::npos) << run.console;
  EXPECT_NE(run.console.find("Checking NEWS.LST\n\nChecking ALIASIN.LST\n"), std::string::npos)
      << run.console;
}

}  // namespace
}  // namespace vorna::test
