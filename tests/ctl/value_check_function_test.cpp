// The value checks and the key tally called as functions on a small tree in
// the test process: what each reports, and the exit code a failing one ends
// the run with.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ctl/key_tally.h"
#include "ctl/value_checks.h"
#include "support/memory_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;

struct CheckCase {
  const char* what;
  std::function<void(Run&)> check;
  Lines report;                 // what the check reported
  std::optional<int> exitCode;  // nothing: it returned
};

void expectCases(const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.writeFile("DAXL/USERLOG.BBS", "users");
    tree.writeFile("UUCP/IN/A0001.X", "U news gate\n");
    tree.makeDir("EMPTY");
    MemoryRun memory(tree);
    EXPECT_EQ(memory.endCode(c.check), c.exitCode);
    EXPECT_EQ(memory.lines(), c.report);
  }
}

TEST(ValueCheckFunctions, EachCheckReportsAndEnds) {
  std::uint8_t attribute = 0;
  auto directory = [&attribute](std::string_view line, std::string_view value) {
    return [=, &attribute](vorna::Run& run) { checkDirectory(run, line, value, attribute); };
  };
  expectCases({
      {"directory", directory("UUCPIN: C:\\UUCP\\IN", "C:\\UUCP\\IN"), {}, std::nullopt},
      // A written trailing "." is an empty extension, also before the last
      // component, as DOS reads it.
      {"trailing dot", directory("UUCPIN: C:\\UUCP\\IN.", "C:\\UUCP\\IN."), {}, std::nullopt},
      {"trailing dot on the way", directory("X: C:\\UUCP.\\IN", "C:\\UUCP.\\IN"), {},
       std::nullopt},
      {"missing", directory("UUCPIN: C:\\NONE", "C:\\NONE"),
       {"UUCPIN: C:\\NONE", "ERROR: Directory not found."}, 2},
      {"file", directory("UUCPOUT: USERLOG.BBS", "USERLOG.BBS"),
       {"UUCPOUT: USERLOG.BBS", "ERROR: This points to a filename and not a directory!"}, 2},
      {"user log", [](vorna::Run& run) { checkUserLog(run, "USERLOG: C:\\EMPTY", "C:\\EMPTY"); },
       {"USERLOG: C:\\EMPTY", "ERROR: USERLOG.BBS is not found in this directory."}, 2},
      {"log file is a directory",
       [](vorna::Run& run) { checkLogFile(run, "LOGFILE: C:\\EMPTY", "C:\\EMPTY"); },
       {"LOGFILE: C:\\EMPTY",
        "ERROR: This filename points to a directory name. Either change the",
        "       filename or remove the directory of the same name."},
       2},
      {"mail log", [](vorna::Run& run) { checkMailLog(run, "MAIL LOG: ON ", "ON "); },
       {"MAIL LOG: ON ", "ERROR: Only 'ON' and 'OFF' are valid for this option."}, 2},
      {"ftp mail", [](vorna::Run& run) { checkFtpMail(run, "FTPMAIL: C:\\EMPTY", "C:\\EMPTY"); },
       {"FTPMAIL: C:\\EMPTY", "ERROR: File not found."}, 2},
      {"dynamic host", [](vorna::Run& run) { checkHost(run, "HOST: Dynamic", "Dynamic"); },
       {"HOST: Dynamic", "ERROR: Dynamic host name is not UPPERCASE."}, 2},
  });
}

TEST(ValueCheckFunctions, TallyVerdicts) {
  KeyCounts once;
  once.fill(1);
  KeyCounts faulty = once;
  faulty[kHost] = 0;
  faulty[kUucico] = 2;
  faulty[kScanMinutes] = 0;
  expectCases({
      {"every key once", [&](vorna::Run& run) { requiredKeyTally(run, once); },
       {"No fatal errors found."}, std::nullopt},
      {"missing first, then repeated", [&](vorna::Run& run) { requiredKeyTally(run, faulty); },
       {"Required paramater: SCAN MINUTES: is missing!", "Required paramater: HOST: is missing!",
        "Required paramater: UUCICO: is listed more than once!", "",
        "Please correct these errors in VORNA.CTL and run VORNACHK again."},
       2},
  });
}

// A check that could not be made keeps the run from ending as a pass.
TEST(ValueCheckFunctions, ACheckNotMadeTurnsAPassIntoExitCodeThree) {
  TempTree tree;
  MemoryRun memory(tree);
  EXPECT_EQ(memory.endCode([](vorna::Run& run) {
    run.markCheckNotMade();
    run.endRun(0);
  }),
            kExitCheckNotMade);
  MemoryRun other(tree);
  EXPECT_EQ(other.endCode([](vorna::Run& run) { run.endRun(0); }), 0);
}

// Whatever the DOS program's verdict would have been, a run with a check
// not made has none; the user's Esc keeps the code DOS gives there.
TEST(ValueCheckFunctions, ACheckNotMadeOutweighsEveryVerdictButTheUsersEsc) {
  TempTree tree;
  for (int verdict : {0, 1, 2}) {
    SCOPED_TRACE(verdict);
    MemoryRun ended(tree);
    EXPECT_EQ(ended.endCode([verdict](vorna::Run& run) {
      run.markCheckNotMade();
      run.endRun(verdict);
    }),
              kExitCheckNotMade);
    MemoryRun escaped(tree, "DAXL", "\x1b");
    EXPECT_EQ(escaped.endCode([verdict](vorna::Run& run) {
      run.markCheckNotMade();
      run.pollAbort(verdict);
    }),
              verdict);
    EXPECT_EQ(escaped.lines(), Lines{"Abort"});
  }
}

// Esc during a scan reports "Abort" and ends with the code the scan asks for.
TEST(ValueCheckFunctions, EscEndsWithAbort) {
  TempTree tree;
  MemoryRun memory(tree, "DAXL", "x\x1b");
  EXPECT_EQ(memory.endCode([](vorna::Run& run) {
    run.pollAbort(1);  // takes "x"
    run.reportLine("between");
    run.pollAbort(1);
  }),
            1);
  EXPECT_EQ(memory.lines(), (Lines{"between", "Abort"}));
}

}  // namespace
}  // namespace vorna::test
