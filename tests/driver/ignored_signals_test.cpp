// A signal that the caller ignored when the run started stays ignored:
// under nohup a SIGHUP, in a background job a SIGINT or SIGQUIT does not end
// the run, which finishes with its usual report, log and exit code.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/checker_run.h"
#include "support/long_report.h"

namespace vorna::test {
namespace {

TEST(IgnoredSignals, ASignalIgnoredAtTheStartDoesNotEndTheRun) {
  TempTree tree;
  writeLongReport(tree, kLongReportBoards);
  CheckerRun whole = runChecker(tree);
  ASSERT_EQ(whole.exitCode, 0);
  ASSERT_GT(whole.log->size(), 32u * 1024);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(::strsignal(signal));
    ::unlink(tree.path("DAXL/vornachk.log").c_str());  // the signal waits for this run's log
    CheckerRun run = runChecker(
        tree, {.signal = signal, .signalAtLogSize = 32 * 1024, .ignoredSignals = {signal}});
    EXPECT_EQ(run.exitCode, 0);
    // Megabytes each: compared, not printed.
    EXPECT_TRUE(run.console == whole.console) << run.console.size() << " bytes on the console";
    EXPECT_TRUE(run.log == whole.log) << (run.log ? run.log->size() : 0) << " bytes logged";
  }
}

// A signal left at its default action is still the run's: it ends the run
// by that signal, as before.
TEST(IgnoredSignals, AnotherSignalStillEndsTheRun) {
  TempTree tree;
  writeLongReport(tree, kLongReportBoards);
  CheckerRun run = runChecker(
      tree, {.signal = SIGHUP, .signalAtLogSize = 32 * 1024, .ignoredSignals = {SIGINT, SIGQUIT}});
  EXPECT_EQ(run.exitCode, 128 + SIGHUP);
}

}  // namespace
}  // namespace vorna::test
