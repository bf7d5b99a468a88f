// A standard output that cannot be written is told on Windows as on POSIX:
// one line on standard error with the system's reason, the report in
// vornachk.log; when the log could not be written either, no copy of the
// report exists, and the exit code says that the check could not be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/process.h"
#include "support/checker_run_win32.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

// The report of the good set-up, whose UUCPIN: folder holds its X file.
const std::vector<std::string> kGoodReport = goodReportLines();

const std::string kReadOnlyLog =
    "vornachk: vornachk.log cannot be written (it is read-only), so the report is on the console "
    "only; the old vornachk.log was left as it was\n";

HANDLE inheritable(HANDLE handle) {
  if (handle != INVALID_HANDLE_VALUE) ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 1);
  return handle;
}

// Standard output on a file that the run may only read.
HANDLE readOnlyHandle(const TempTree& tree) {
  tree.writeFile("stdout.txt", "");
  return inheritable(::CreateFileA(tree.path("stdout.txt").c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
}

// Standard output on a pipe whose reader has gone.
HANDLE pipeWithoutReader(const TempTree&) {
  HANDLE read = nullptr, write = nullptr;
  if (!::CreatePipe(&read, &write, nullptr, 4096)) return INVALID_HANDLE_VALUE;
  ::CloseHandle(read);
  return inheritable(write);
}

struct OutputCase {
  const char* name;
  HANDLE (*output)(const TempTree&);
  DWORD error;  // what the writes fail with
  bool readOnlyLog;
};

const OutputCase kCases[] = {
    {"a file open for reading only", readOnlyHandle, ERROR_ACCESS_DENIED, false},
    {"a pipe without a reader", pipeWithoutReader, ERROR_NO_DATA, false},
    {"a file open for reading only, and a read-only log", readOnlyHandle, ERROR_ACCESS_DENIED,
     true},
};

TEST(WindowsReportCopies, AStandardOutputThatCannotBeWrittenIsTold) {
  for (const OutputCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    writeGoodSetup(tree);
    if (c.readOnlyLog) {
      tree.writeFile("DAXL/vornachk.log", "kept\r\n");
      tree.setMode("DAXL/vornachk.log", 0444);
    }
    HANDLE input = inheritable(::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    HANDLE output = c.output(tree);
    HANDLE errorsRead = nullptr, errorsWrite = nullptr;
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::CreatePipe(&errorsRead, &errorsWrite, nullptr, 65536));
    inheritable(errorsWrite);
    int exitCode;
    {
      CheckerProcess run(tree, {}, input, output, errorsWrite);
      ::CloseHandle(input);
      ::CloseHandle(output);
      ::CloseHandle(errorsWrite);
      ASSERT_TRUE(run.started());
      exitCode = run.wait();
    }
    std::string errors = consoleFormOfLog(readAll(errorsRead));
    ::CloseHandle(errorsRead);

    const std::string reason = os::errorText(int(c.error));
    if (c.readOnlyLog) {
      EXPECT_EQ(exitCode, kExitCheckNotMade);
      EXPECT_EQ(errors, kReadOnlyLog + "vornachk: standard output cannot be written (" + reason +
                            ") and vornachk.log could not be written either: no copy of the "
                            "report exists\n");
      EXPECT_EQ(tree.readFile("DAXL/vornachk.log"), "kept\r\n");
      tree.setMode("DAXL/vornachk.log", 0644);  // so the tree can go
    } else {
      EXPECT_EQ(exitCode, 0);
      EXPECT_EQ(errors, "vornachk: standard output cannot be written (" + reason +
                            "), so the report is in vornachk.log only\n");
      EXPECT_EQ(tree.readFile("DAXL/vornachk.log"), logText(kGoodReport));
    }
  }
}

}  // namespace
}  // namespace vorna::test
