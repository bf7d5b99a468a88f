// One run at a time in a directory on Windows: while a run holds its
// directory, another run there stops before it touches the console, the log
// or the listing, with exit code 3; the first run ends as it would alone.
#include <gtest/gtest.h>

#include <string>

#include "support/host_setup.h"
#include "support/checker_run_win32.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

constexpr DWORD kStartTimeoutMs = 60000;

HANDLE nullDevice() {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

// Waits until the run has begun its log, which it does with its directory
// held, and stops it there: true when it was caught before its end.
bool caughtHoldingItsDirectory(const TempTree& tree, const CheckerProcess& run) {
  ULONGLONG start = ::GetTickCount64();
  while (!tree.exists("DAXL/vornachk.log")) {
    if (::WaitForSingleObject(run.process(), 0) != WAIT_TIMEOUT) return false;
    if (::GetTickCount64() - start > kStartTimeoutMs) return false;
  }
  ::SuspendThread(run.mainThread());
  return ::WaitForSingleObject(run.process(), 0) == WAIT_TIMEOUT;
}

TEST(WindowsRunLock, ARunStartedWhileOneChecksTheDirectoryStops) {
  TempTree tree;
  writeHostSetup(tree, "HOST: gate", false);
  tree.writeFile("UUCP/OLD/A.X", "U n elsewhere\r\n");  // found by the listing; exit code 2
  CheckerRun alone = runChecker(tree);
  ASSERT_EQ(alone.exitCode, 2) << alone.console;
  ASSERT_TRUE(alone.log);
  ASSERT_TRUE(::DeleteFileA(tree.path("DAXL/vornachk.log").c_str()));

  HANDLE nul = nullDevice();
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  CheckerProcess first(tree, {}, nul, nul);
  ::CloseHandle(nul);
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(caughtHoldingItsDirectory(tree, first)) << "the first run ended too soon";
  std::string logSoFar = tree.readFile("DAXL/vornachk.log");
  for (int n = 0; n < 3; ++n) {
    CheckerRun second = runChecker(tree);
    EXPECT_EQ(second.exitCode, kExitCheckNotMade);
    EXPECT_EQ(second.console, "");
    EXPECT_EQ(tree.readFile("DAXL/vornachk.log"), logSoFar);
  }
  ::ResumeThread(first.mainThread());
  EXPECT_EQ(first.wait(), alone.exitCode);
  EXPECT_EQ(tree.readFile("DAXL/vornachk.log"), *alone.log);
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
  // Once it has ended, the directory is free again.
  CheckerRun after = runChecker(tree);
  EXPECT_EQ(after.console, alone.console);
}

}  // namespace
}  // namespace vorna::test
