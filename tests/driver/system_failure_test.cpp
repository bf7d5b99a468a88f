// The system failing under the run: every system call that a whole run makes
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
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "driver/run_driver.h"
#include "platform/disk/drive_table_setup.h"
#include "platform/os/posix/system_calls.h"
#include "image_builder.h"
#include "support/checker_run.h"
#include "support/memory_run.h"
#include "support/messages.h"
#include "support/ordinary_user.h"

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;

// The rows of the fault table, each by its number there and its name.
constexpr std::size_t kKinds = std::tuple_size_v<decltype(os::kSystemCallRows)>;
using Kind = std::size_t;

template <std::size_t... Row>
constexpr std::array<const char*, kKinds> rowNames(std::index_sequence<Row...>) {
  return {std::get<Row>(os::kSystemCallRows).first...};
}
constexpr std::array<const char*, kKinds> kKindNames = rowNames(std::make_index_sequence<kKinds>());

constexpr Kind kindNamed(std::string_view name) {
  for (Kind kind = 0; kind < kKinds; ++kind)
    if (name == kKindNames[kind]) return kind;
  return kKinds;
}
constexpr Kind kOpen = kindNamed("open"), kOpenAt = kindNamed("openat"),
               kClose = kindNamed("close"), kRead = kindNamed("read"),
               kUnlink = kindNamed("unlink"), kLstat = kindNamed("lstat"),
               kReadDirectory = kindNamed("readDirectory"),
               kDuplicate = kindNamed("duplicate"), kGetDosAttrib = kindNamed("getDosAttrib"),
               kGetPathDosAttrib = kindNamed("getPathDosAttrib");

// Counts the calls of each kind, fails the chosen one, and remembers which
// file each descriptor is open on, so that a failure can be put down to it.
struct Faults {
  std::array<std::atomic<long>, kKinds> calls{};
  Kind failKind = kKinds;
  long failAt = 0;
  std::string failedOn;  // the path the failed call was about
  std::mutex lock;
  std::map<int, std::string> opened;
  std::array<std::vector<std::string>, kKinds> about;  // what each call was about

  void reset(Kind kind, long at) {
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
  void remember(int fd, std::string path) {
    if (fd < 0) return;
    std::lock_guard<std::mutex> hold(lock);
    opened[fd] = std::move(path);
  }
};

Faults faults;
os::SystemCalls real;

// What a call is about, from its first arguments: a path, a descriptor's
// path, or a name in a directory open on a descriptor.
template <typename... Rest>
std::string aboutOf(const char* path, Rest...) { return path; }
template <typename... Rest>
std::string aboutOf(int fd, const char* path, Rest...) { return faults.pathOf(fd) + "/" + path; }
template <typename First, typename... Rest>
std::string aboutOf(First first, Rest...) {
  if constexpr (std::is_same_v<First, int>) return faults.pathOf(first);
  return {};
}
inline std::string aboutOf() { return {}; }

template <typename Result>
Result failedResult() {
  if constexpr (std::is_pointer_v<Result>) return nullptr;
  else return Result(-1);
}

// The stand-in of one row: counted, failed when its turn comes, and the
// descriptors it opens remembered with what they are open on.
template <Kind Row, typename Call>
struct Stand;
template <Kind Row, typename Result, typename... Arguments>
struct Stand<Row, Result (*)(Arguments...)> {
  static Result call(Arguments... arguments) {
    std::string about = aboutOf(arguments...);
    if (faults.fail(Row, about)) return failedResult<Result>();
    auto row = std::get<Row>(os::kSystemCallRows).second;
    Result result = (real.*row)(arguments...);
    if constexpr (Row == kOpen || Row == kOpenAt || Row == kDuplicate) faults.remember(result, about);
    return result;
  }
};

template <std::size_t... Row>
void installStands(std::index_sequence<Row...>) {
  os::SystemCalls& table = os::systemCalls();
  ((table.*std::get<Row>(os::kSystemCallRows).second =
        &Stand<Row, std::remove_reference_t<decltype(table.*std::get<Row>(
                        os::kSystemCallRows).second)>>::call),
   ...);
}

void installFaults() {
  os::restoreSystemCalls();
  real = os::systemCalls();
  installStands(std::make_index_sequence<kKinds>());
}

struct Outcome {
  int exitCode = -1;
  Lines lines;
  Lines notes;
};

Outcome runChecksOn(MemoryRun& memory) {
  Outcome outcome;
  outcome.exitCode = memory.endCode([](Run& run) { runChecks(run, ""); }).value_or(-1);
  outcome.lines = memory.lines();
  outcome.notes = memory.portNotes();
  // A finding on a mapped drive ends with the pointer to the trace, which is
  // no note about a failure: what the failures say is what is compared here.
  if (!outcome.notes.empty() && outcome.notes.back() == kTracePointer) outcome.notes.pop_back();
  return outcome;
}

// A whole run in the test process, from the banner on, in C:\DAXL.
Outcome runWhole(const TempTree& tree) {
  MemoryRun memory(tree);
  return runChecksOn(memory);
}

// The calls of each kind that the port's set-up made in the last run on an
// image: opening the image, telling its size and form, mounting its volume.
std::array<long, kKinds> setUpCalls{};

// The same on drive C: an image file (the tree's bbs.img), the run started
// in the tree's "run" directory: the image is opened, sized and read through
// the table as well.
Outcome runWholeOnImage(const TempTree& tree) {
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(tree.path("run"));
  ::setenv("VORNACHK_DRIVE_C", tree.path("bbs.img").c_str(), 1);
  ::setenv("VORNACHK_CWD", "C:\\DAXL", 1);
  DriveSetup setup = driveSetupFromEnvironment();
  for (Kind kind = 0; kind < kKinds; ++kind) setUpCalls[kind] = faults.calls[kind];
  ::unsetenv("VORNACHK_DRIVE_C");
  ::unsetenv("VORNACHK_CWD");
  Outcome outcome;
  if (setup.fault) {
    outcome.exitCode = kExitCheckNotMade;  // as the driver stops there
    outcome.notes = {*setup.fault};
  } else {
    MemoryRun memory(std::move(setup.table));
    outcome = runChecksOn(memory);
  }
  std::filesystem::current_path(before);
  return outcome;
}

// The files of `from` (below `at`) as a FAT16 image's, in name order.
void copyIntoImage(fat::test::FatBuilder& volume, std::uint32_t directory,
                   const std::filesystem::path& from) {
  std::set<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(from)) names.insert(entry.path());
  for (const std::filesystem::path& path : names) {
    std::string name = path.filename().string();
    if (std::filesystem::is_directory(path)) {
      copyIntoImage(volume, volume.addDirectory(directory, name), path);
    } else {
      std::ifstream in(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      volume.addFile(directory, name, bytes);
    }
  }
}

void moveIntoImage(const TempTree& tree) {
  fat::test::SparseImage image;
  fat::test::FatBuilder volume(image, 0, {fat::FatType::fat16, 5000, 1, 512, 512});
  copyIntoImage(volume, fat::test::FatBuilder::kRoot, tree.root());
  for (const char* top : {"DAXL", "UUCP", "FAR"}) std::filesystem::remove_all(tree.path(top));
  std::vector<std::uint8_t> bytes = image.flat();
  tree.writeFile("bbs.img", std::string(bytes.begin(), bytes.end()));
  tree.makeDir("run");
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
  bool onImage = false;
};

const Case kSetUps[] = {
    {"a news board with A3 flags", true, "gate", true, 2},
    {"a host not found, through the drive listing", false, "other", false, 2},
    {"good, X files in the spool", false, "gate", true, 0},
    {"good, through the drive listing", false, "gate", false, 0},
    {"good, on a disk image, through the drive listing", false, "gate", false, 0, true},
    {"a host not found, on a disk image", false, "other", false, 2, true},
};

// A failure that loses nothing the report stands on may pass silently: a
// close, a delete tried again, and what the program writes for itself (the
// log, whose own notes are elsewhere, and the DOS bits of a file it writes).
// So may the calls whose failure the program answers as a host without them
// would: a file system type that cannot be told is not a FAT driver's, DOS
// bits that cannot be asked of the driver come from elsewhere, a path that
// cannot be made canonical is used as given, the descriptors still free are
// counted another way or guessed, a walker that cannot share a directory
// descriptor opens it again by its path.
bool mayPassSilently(Kind kind, const std::string& about) {
  static const std::set<std::string_view> answeredWithout = {
      "close", "unlink", "fileSystemType", "fatAttributes", "realpath",
      "poll", "descriptorFlags", "getrlimit", "duplicate",
      // Advice and reads ahead of the walk: the walk reads what it needs
      // again on its own, so a failure there either changes nothing or is
      // told by that read.
      "adviseWillNeed", "preadIfCached", "pread"};
  bool written = about.ends_with("vornachk.log") || about.ends_with("vornachk.$$$");
  if (answeredWithout.count(kKindNames[kind])) return true;
  if (about.ends_with("vornachk.log")) return true;
  return written && (kind == kGetDosAttrib || kind == kGetPathDosAttrib || kind == kLstat);
}

class SystemFailure : public testing::Test {
 protected:
  void SetUp() override { installFaults(); }
  void TearDown() override { os::restoreSystemCalls(); }
};

TEST_F(SystemFailure, EveryFailedCallOfAWholeRun) {
  for (const Case& setUp : kSetUps) {
    SCOPED_TRACE(setUp.what);
    TempTree tree;
    writeSetup(tree, setUp.flaggedNews, setUp.host, setUp.inSpool);
    if (setUp.onImage) moveIntoImage(tree);
    auto runOnce = [&] { return setUp.onImage ? runWholeOnImage(tree) : runWhole(tree); };
    faults.reset(kKinds, 0);
    const Outcome clean = runOnce();
    ASSERT_EQ(clean.exitCode, setUp.rightVerdict);
    ASSERT_EQ(clean.notes, Lines{});
    std::array<long, kKinds> counts;
    for (Kind kind = 0; kind < kKinds; ++kind) counts[kind] = faults.calls[kind];
    if (setUp.onImage) {
      EXPECT_GT(counts[kindNamed("pread")], 0);
    }
    for (Kind kind = 0; kind < kKinds; ++kind) {
      for (long at = 1; at <= counts[kind]; ++at) {
        SCOPED_TRACE(std::string(kKindNames[kind]) + " call " + std::to_string(at));
        faults.reset(kind, at);
        Outcome failed = runOnce();
        SCOPED_TRACE("on " + faults.failedOn);
        EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
        std::filesystem::remove(tree.path("DAXL/vornachk.$$$"));
        if (setUp.rightVerdict != 0) {
          EXPECT_NE(failed.exitCode, 0);
          continue;
        }
        // An image that cannot be opened or mounted stops the run before it
        // begins, with the reason; a probe for a form the image does not
        // have (a footer at its end) that cannot be read finds no such form.
        if (setUp.onImage && at <= setUpCalls[kind]) {
          if (failed.notes.empty()) {
            EXPECT_EQ(failed.lines, clean.lines);
            EXPECT_EQ(failed.exitCode, 0);
          } else {
            EXPECT_EQ(failed.notes.size(), 1u);
            EXPECT_TRUE(failed.notes[0].starts_with("vornachk: ")) << failed.notes[0];
            EXPECT_EQ(failed.exitCode, kExitCheckNotMade);
          }
          continue;
        }
        if (failed.notes.empty() && mayPassSilently(kind, faults.failedOn)) {
          EXPECT_EQ(failed.lines, clean.lines);
          EXPECT_EQ(failed.exitCode, 0);
          continue;
        }
        // Told: one line that names what failed and why. The log is a copy of
        // the report, not a check: the console still holds the report whole.
        ASSERT_EQ(failed.notes.size(), 1u)
            << testing::PrintToString(failed.notes) << testing::PrintToString(failed.lines);
        if (faults.failedOn.ends_with("vornachk.log")) {
          EXPECT_TRUE(failed.notes[0].starts_with("vornachk: vornachk.log ")) << failed.notes[0];
          EXPECT_NE(failed.notes[0].find("(Input/output error)"), std::string::npos)
              << failed.notes[0];
          EXPECT_EQ(failed.lines, clean.lines);
          EXPECT_EQ(failed.exitCode, 0);
          continue;
        }
        EXPECT_TRUE(failed.notes[0].starts_with("vornachk: cannot ")) << failed.notes[0];
        // On an image, a read of the image is told as such, without the errno.
        bool ofTheImage = faults.failedOn.ends_with("bbs.img");
        EXPECT_TRUE(failed.notes[0].ends_with(ofTheImage ? "): the image cannot be read"
                                                         : ": Input/output error"))
            << failed.notes[0];
        EXPECT_NE(failed.exitCode, 0);
      }
    }
  }
}

// The failures that the report alone would have hidden, each with its line:
// a control file that cannot be opened or read, and a directory probe that
// reads as "not found" although the directory may well be there.
TEST_F(SystemFailure, EachFailureIsToldWhereItHappened) {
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
    faults.reset(kKinds, 0);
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
TEST_F(SystemFailure, ACurrentDirectoryThatCannotBeReadIsAFault) {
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
TEST_F(SystemFailure, AFileSystemWithoutDosAttributesIsNoFailure) {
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
TEST(SystemFailureOfTheRealProgram, ARealInputOutputError) {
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

// A file the user may not read is what DOS calls a file that cannot be
// opened, no failure of the host: an ALIASIN.LST refused to an ordinary
// user is found and then reads as empty, with nothing on standard error.
// Root reads everything, so the run drops to an ordinary user.
TEST(SystemFailureOfTheRealProgram, APermissionRefusedIsNoSystemFailure) {
  ORDINARY_USER_OR_SKIP(user);
  TempTree tree;
  writeSetup(tree, false, "gate", true);
  CheckerRun empty;
  {
    TempTree emptied;
    writeSetup(emptied, false, "gate", true);
    emptied.writeFile("DAXL/ALIASIN.LST", "");
    empty = runChecker(emptied);
  }
  openToEveryone(tree);
  tree.setMode("DAXL/ALIASIN.LST", 0);
  CheckerRun run = runChecker(tree, {.userId = user});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console, empty.console);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace vorna::test
