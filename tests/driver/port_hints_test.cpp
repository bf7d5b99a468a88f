// What the port tells on standard error about what a user of the host cannot
// see: control files with Unix line ends or hidden by their DOS bits, a log
// or a standard output that cannot be written, and mapping variables that
// are empty or spelt otherwise. Each line comes with its trigger alone, and
// a good set-up has nothing to say.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/checker_run.h"
#include "support/source_files.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

namespace fs = std::filesystem;

// The file with each CR LF as LF alone.
void giveUnixLineEnds(const TempTree& tree, const std::string& relative) {
  // The whole file is read before anything is written, because the result goes back to the same
  // name.
  std::string text = tree.readFile(relative), unix;
  // A CR is dropped only when an LF comes right after it; a lone CR, or one as the last byte,
  // stays. So "A\r\nB\r" becomes "A\nB\r". The length check keeps the look at i + 1 inside the
  // text.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) unix += text[i];
  tree.writeFile(relative, unix);
}

// Marks a case whose exit code is left unchecked; no process can exit with it, since an exit
// status read by waitpid is 0 to 255.
constexpr int kAnyExitCode = -1;

struct HintCase {
  const char* what;
  // Runs on a fresh example tree just before the checker starts, so it changes only what its own
  // case is about.
  std::function<void(const TempTree&)> setUp;
  RunOptions options;
  std::string errors;  // standard error, whole
  int exitCode;
};

// The text must match the program's line byte for byte, final newline included, since standard
// error is compared whole.
std::string unixLineEnds(const std::string& name) {
  return "vornachk: " + name +
         " has Unix line ends (line feeds, no carriage return), so DOS reads it as one line; "
         "unix2dos ./" + name + " gives it DOS line ends\n";
}

std::string notSeen(const std::string& name, const std::string& why) {
  return "vornachk: " + name + " is on the host (./" + name + ") but DOS does not see it: " +
         why + "\n";
}

// Ends in a newline so that the cases that lose standard output as well can append their second
// line to it; the log's line is expected first.
const std::string kReadOnlyLog =
    "vornachk: vornachk.log cannot be written (it is read-only), so the report is on the console "
    "only; the old vornachk.log was left as it was\n";

void readOnlyLog(const TempTree& tree) {
  // The content comes before the mode: once the file is 0444, an ordinary user could not write it.
  tree.writeFile("DAXL/vornachk.log", "an old report\r\n");
  tree.setMode("DAXL/vornachk.log", 0444);
}

TEST(PortHints, EachHintHasItsTriggerAlone) {
  const std::string sidecar = ".DBLOCALFILE_ATR_";
  const HintCase cases[] = {
      {"a good set-up", [](const TempTree&) {}, {}, "", 0},
      {"VORNA.CTL with LF", [](const TempTree& t) { giveUnixLineEnds(t, "DAXL/VORNA.CTL"); }, {},
       unixLineEnds("VORNA.CTL"), 2},
      {"NEWS.LST with LF", [](const TempTree& t) { giveUnixLineEnds(t, "DAXL/NEWS.LST"); }, {},
       unixLineEnds("NEWS.LST"), kAnyExitCode},
      {"ALIASIN.LST with LF", [](const TempTree& t) { giveUnixLineEnds(t, "DAXL/ALIASIN.LST"); },
       {}, unixLineEnds("ALIASIN.LST"), kAnyExitCode},
      {"CONFIG.CTL is binary", [](const TempTree& t) { giveUnixLineEnds(t, "DAXL/CONFIG.CTL"); },
       {}, "", kAnyExitCode},
      {"one LF line among CR LF lines",
       [](const TempTree& t) {
         t.writeFile("DAXL/ALIASIN.LST", t.readFile("DAXL/ALIASIN.LST") + "odd=line\n");
       },
       {}, "", 0},
      {"VORNA.CTL hidden by user.DOSATTRIB",
       [](const TempTree& t) { t.makeHidden("DAXL/VORNA.CTL"); }, {},
       notSeen("VORNA.CTL", "its user.DOSATTRIB marks it hidden"), 1},
      {"VORNA.CTL system by its sidecar",
       [&](const TempTree& t) { t.writeFile("DAXL/" + sidecar + "VORNA.CTL", "ssss"); }, {},
       notSeen("VORNA.CTL", "its sidecar file " + sidecar + "VORNA.CTL marks it system"), 1},
      {"NEWS.LST hidden and system",
       [](const TempTree& t) { t.setDosAttrib("DAXL/NEWS.LST", "0x6"); }, {},
       notSeen("NEWS.LST", "its user.DOSATTRIB marks it hidden and system"), 0},
      {"ALIASIN.LST hidden by its sidecar",
       [&](const TempTree& t) { t.writeFile("DAXL/" + sidecar + "ALIASIN.LST", "hh"); }, {},
       notSeen("ALIASIN.LST", "its sidecar file " + sidecar + "ALIASIN.LST marks it hidden"), 0},
      {"no VORNA.CTL at all", [](const TempTree& t) { ::unlink(t.path("DAXL/VORNA.CTL").c_str()); },
       {}, "", 1},
      {"a read-only log", readOnlyLog, {}, kReadOnlyLog, 0},
      {"a log read-only by its user.DOSATTRIB",
       [](const TempTree& t) {
         t.writeFile("DAXL/vornachk.log", "an old report\r\n");
         t.setDosAttrib("DAXL/vornachk.log", "0x21");
       },
       {}, kReadOnlyLog, 0},
      {"a directory as the log", [](const TempTree& t) { t.makeDir("DAXL/vornachk.log"); }, {},
       "vornachk: vornachk.log cannot be written (it is a directory), so the report is on the "
       "console only\n",
       0},
      {"a link as the log",
       [](const TempTree& t) {
         t.writeFile("ELSEWHERE.TXT", "kept");
         t.symlink(t.path("ELSEWHERE.TXT"), "DAXL/vornachk.log");
       },
       {},
       "vornachk: vornachk.log cannot be written (it is a symbolic link or no regular file), so "
       "the report is on the console only; the old vornachk.log was left as it was\n",
       0},
      {"standard output full", [](const TempTree&) {}, {.standardOutput = "/dev/full"},
       "vornachk: standard output cannot be written (No space left on device), so the report is "
       "in vornachk.log only\n",
       0},
      {"standard output full and no log", readOnlyLog, {.standardOutput = "/dev/full"},
       kReadOnlyLog +
           "vornachk: standard output cannot be written (No space left on device) and "
           "vornachk.log could not be written either: no copy of the report exists\n",
       kExitCheckNotMade},
      {"standard output closed", [](const TempTree&) {}, {.closeStandardOutput = true},
       "vornachk: standard output cannot be written (Bad file descriptor), so the report is in "
       "vornachk.log only\n",
       0},
      {"standard output closed and no log", readOnlyLog, {.closeStandardOutput = true},
       kReadOnlyLog +
           "vornachk: standard output cannot be written (Bad file descriptor) and "
           "vornachk.log could not be written either: no copy of the report exists\n",
       kExitCheckNotMade},
      {"no copy, and a finding's own exit code",
       [](const TempTree& t) {
         readOnlyLog(t);
         ::unlink(t.path("DAXL/VORNA.CTL").c_str());
       },
       {.standardOutput = "/dev/full"},
       kReadOnlyLog +
           "vornachk: standard output cannot be written (No space left on device) and "
           "vornachk.log could not be written either: no copy of the report exists\n",
       kExitCheckNotMade},
      {"an empty mapping", [](const TempTree&) {},
       {.mapDriveC = false, .env = {{"VORNACHK_DRIVE_C", ""}}},
       "vornachk: drive C: is not mapped (VORNACHK_DRIVE_C is empty), so its root is /\n",
       kAnyExitCode},
      {"other spellings", [](const TempTree&) {},
       {.env = {{"Vornachk_Drive_C", "/"}, {"VORNACHK_DRIVE_c", "/"}, {"vornachk_drive_d", "/"}}},
       "vornachk: Vornachk_Drive_C is not read; the variable is VORNACHK_DRIVE_C\n"
       "vornachk: VORNACHK_DRIVE_c is not read; the variable is VORNACHK_DRIVE_C\n"
       "vornachk: vornachk_drive_d is not read; the variable is VORNACHK_DRIVE_D\n",
       0},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    writeExample(tree);
    c.setUp(tree);
    CheckerRun run = runChecker(tree, c.options);
    // A finding on a mapped drive ends with the pointer to the trace.
    bool pointed = (run.exitCode == 1 || run.exitCode == 2) && c.options.mapDriveC;
    EXPECT_EQ(run.errors, c.errors + (pointed ? std::string(kTracePointer) + "\n" : ""));
    if (c.exitCode != kAnyExitCode) {
      EXPECT_EQ(run.exitCode, c.exitCode);
    }
  }
}

// Every variable that looks like the port's but is not read is told, with
// the nearest name that is; a partition on a drive that is no image as well.
TEST(PortHints, UnreadVariablesAreToldWithTheNearestReadName) {
  const std::string notRead = " is not read; the nearest name read is ";
  struct Case {
    const char* name;
    const char* value;
    std::string errors;
  };
  const Case cases[] = {
      {"VORNACHK_DIRVE_C", "/", "vornachk: VORNACHK_DIRVE_C" + notRead + "VORNACHK_DRIVE_C\n"},
      {"VORNACHK_C", "/", "vornachk: VORNACHK_C" + notRead + "VORNACHK_DRIVE_C\n"},
      {"VORNACHK_CDW", "C:\\DAXL", "vornachk: VORNACHK_CDW" + notRead + "VORNACHK_CWD\n"},
      {"vornachk_cwd", "C:\\DAXL",
       "vornachk: vornachk_cwd is not read; the variable is VORNACHK_CWD\n"},
      {"VORNACHK_PARTITON_C", "2",
       "vornachk: VORNACHK_PARTITON_C" + notRead + "VORNACHK_PARTITION_C\n"},
      {"vornachk_trace", "1",
       "vornachk: vornachk_trace is not read; the variable is VORNACHK_TRACE\n"},
      {"VORNACHK_PARTITION_C", "5",
       "vornachk: VORNACHK_PARTITION_C=5 is not read, as drive C: is no disk image "
       "(VORNACHK_DRIVE_C names a directory)\n"},
      {"VORNACHK_PARTITION_Q", "5",
       "vornachk: VORNACHK_PARTITION_Q=5 is not read, as drive Q: is no disk image "
       "(VORNACHK_DRIVE_Q is not set)\n"},
      {"VORNACHK_TRACE", "yes\r",
       "vornachk: VORNACHK_TRACE=yes<0D> does not turn the trace on; only VORNACHK_TRACE=1 does\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    writeExample(tree);
    CheckerRun run = runChecker(tree, {.env = {{c.name, c.value}}});
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.exitCode, 0);
  }
}

// A run started at the drive's root, or in another directory next to the
// board's, is told where VORNA.CTL is and how to run there; the report is the
// DOS program's own.
TEST(PortHints, AVornaCtlNearbyIsNamedWithHowToRunThere) {
  struct Case {
    const char* what;
    std::string cwd;
    std::function<void(const TempTree&)> setUp;
    std::string errors;
  };
  const Case cases[] = {
      {"at the root", "", [](const TempTree&) {},
       "vornachk: VORNA.CTL is not in the current directory, but C:\\DAXL holds one; run there: "
       "cd ./DAXL, or VORNACHK_CWD='C:\\DAXL'\n"},
      {"beside the board, two more", "UUCP",
       [](const TempTree& t) {
         t.writeFile("OLD/VORNA.CTL", "old");
         t.writeFile("VORNA.CTL", "at the root");
       },
       "vornachk: VORNA.CTL is not in the current directory, but C:\\, C:\\DAXL and C:\\OLD "
       "hold one; run there: cd @ROOT@, or VORNACHK_CWD='C:\\'\n"},
      {"five of them: three named, and a count", "UUCP",
       [](const TempTree& t) {
         for (const char* dir : {"A1", "B2", "C3"}) t.writeFile(std::string(dir) + "/VORNA.CTL", "");
         t.writeFile("VORNA.CTL", "at the root");
       },
       "vornachk: VORNA.CTL is not in the current directory, but C:\\, C:\\A1, C:\\B2 and 2 "
       "more hold one; run there: cd @ROOT@, or VORNACHK_CWD='C:\\'\n"},
      {"one DOS does not see", "", [](const TempTree& t) { t.makeHidden("DAXL/VORNA.CTL"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    writeExample(tree);
    c.setUp(tree);
    CheckerRun run = runChecker(tree, {.cwd = c.cwd});
    std::string errors = c.errors;
    if (auto at = errors.find("@ROOT@"); at != std::string::npos)
      errors.replace(at, 6, tree.root());
    EXPECT_EQ(run.errors, errors + std::string(kTracePointer) + "\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console, consoleText({kBanner, "", "ERROR: VORNA.CTL not found.", "",
                                        "       You should use VORNA.CTL for your main VORNA "
                                        "control file."}));
  }
}

// A finding on a mapped drive ends with one line pointing to the trace,
// which shows where each DOS path was looked up; not with the trace on, not
// without a mapping, not on a pass, and not when Esc ended the run.
TEST(PortHints, AFindingOnAMappedDrivePointsToTheTrace) {
  const std::string pointer = std::string(kTracePointer) + "\n";
  struct Case {
    const char* what;
    RunOptions options;
    std::string vornaCtl;
    int exitCode;
    bool pointed;
  };
  const std::string finding = dosText({"; one", "; two", "MAIL LOG: x"});
  const Case cases[] = {
      {"a finding", {}, finding, 2, true},
      {"VORNA.CTL missing", {}, "", 1, true},
      {"the trace on", {.env = {{"VORNACHK_TRACE", "1"}}}, finding, 2, false},
      {"no mapping", {.mapDriveC = false}, finding, 2, false},
      {"Esc", {.keys = "\x1b"}, finding, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    writeExample(tree);
    if (c.vornaCtl.empty())
      ::unlink(tree.path("DAXL/VORNA.CTL").c_str());
    else
      tree.writeFile("DAXL/VORNA.CTL", c.vornaCtl);
    CheckerRun run = runChecker(tree, c.options);
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.pointed) {
      EXPECT_EQ(run.errors, pointer);
    } else {
      EXPECT_FALSE(run.errors.ends_with(pointer)) << run.errors;
    }
  }
}

// The log that could not be had is left as it was, and the console still
// has the whole report.
TEST(PortHints, ALogThatCannotBeWrittenIsLeftAsItWas) {
  TempTree tree;
  writeExample(tree);
  // This run has to come before readOnlyLog, as it supplies the console text of a run whose log
  // could be written.
  CheckerRun good = runChecker(tree);
  readOnlyLog(tree);
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.console, good.console);
  EXPECT_EQ(tree.readFile("DAXL/vornachk.log"), "an old report\r\n");
}

// A reader that has gone ends the run as it ends POSIX programs, by SIGPIPE,
// without a word: that is no standard output that cannot be written.
TEST(PortHints, AClosedPipeEndsTheRunBySigpipe) {
  TempTree tree;
  writeExample(tree);
  const std::string daxl = tree.path("DAXL");
  CheckerRun run = runChecker(tree, {.beforeStart = [&daxl] {
    // Standard output is a pipe that nobody reads.
    int output[2];
    if (::pipe(output) != 0 || ::dup2(output[1], 1) != 1) ::_exit(125);
    ::close(output[0]);
    ::close(output[1]);
    if (::chdir(daxl.c_str()) != 0) ::_exit(125);
  }});
  EXPECT_EQ(run.exitCode, 128 + SIGPIPE);
  EXPECT_EQ(run.errors, "");
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

}  // namespace
}  // namespace vorna::test
