// The drive listing on Windows is a temporary file that the system removes
// with the process: a run killed while it lists the drive leaves no
// vornachk.$$$ behind, as a run ended by a signal does on POSIX.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/host_setup.h"
#include "platform/disk/drive_lister.h"
#include "support/folder_listing.h"
#include "platform/os/signals.h"
#include "support/checker_run_win32.h"
#include "support/messages.h"
#include "support/folder_listing.h"

namespace vorna::test {
namespace {

constexpr DWORD kListingTimeoutMs = 60000;
constexpr DWORD kListingMomentMs = 100;

// A set-up whose host search lists the whole drive, and enough directories
// that the listing lasts long after its file appears.
void writeLongListingSetup(const TempTree& tree) {
  writeHostSetup(tree, "HOST: gate", false);
  for (int top = 0; top < 40; ++top)
    for (int sub = 0; sub < 50; ++sub)
      tree.makeDir("D" + std::to_string(top) + "/S" + std::to_string(sub));
  tree.writeFile("D39/S49/LAST.X", "U n gate\r\n");
}

HANDLE nullDevice() {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

// Waits until the listing file is there, lets the run go on listing for a
// moment (the file is made temporary just after it is created), and stops
// the run: true when the run was caught with its listing still in place.
bool caughtWhileListing(const TempTree& tree, const CheckerProcess& run) {
  ULONGLONG start = ::GetTickCount64();
  while (!tree.exists("DAXL/vornachk.$$$")) {
    if (::WaitForSingleObject(run.process(), 0) != WAIT_TIMEOUT) return false;
    if (::GetTickCount64() - start > kListingTimeoutMs) return false;
  }
  ::Sleep(kListingMomentMs);
  ::SuspendThread(run.mainThread());
  return tree.exists("DAXL/vornachk.$$$");
}

TEST(WindowsListing, ARunKilledWhileListingLeavesNoListing) {
  TempTree tree;
  writeLongListingSetup(tree);
  HANDLE nul = nullDevice();
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  CheckerProcess run(tree, {}, nul, nul);
  ::CloseHandle(nul);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(caughtWhileListing(tree, run))
      << "the run ended its listing before it could be caught";
  ASSERT_TRUE(::TerminateProcess(run.process(), 9));
  EXPECT_EQ(run.wait(), 9);
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// Left alone, the same run reads its listing back and deletes it.
TEST(WindowsListing, ARunLeftAloneFindsTheHostInItsListing) {
  TempTree tree;
  writeLongListingSetup(tree);
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_EQ(searchLines(run),
            (std::vector<std::string>{"Searching for *.X files...",
                                      "The following host was found:",
                                      "    gate  (in C:\\D39\\S49\\LAST.X)", "",
                                      "Your host name \"gate\" was found.", "Done"}));
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// A death test's child is a new run of this program that goes through the
// test again up to its death statement: it lists into the parent's tree,
// which it learns from the environment, and makes no tree of its own.
constexpr const char* kSharedTree = "VORNACHK_TEST_LISTING_TREE";

// The child lists the drive, keeps a copy of its whole listing as a witness,
// and ends in one of the ways that a run can end before its search deletes
// the listing.
[[noreturn]] void listThenEnd(bool killed) {
  const std::string root = std::getenv(kSharedTree);
  const std::string listing = root + "\\out\\vornachk.$$$";
  if (!listTree('C', root + "\\drive", listing).complete) std::_Exit(1);
  if (!::CopyFileA(listing.c_str(), (root + "\\out\\seen.txt").c_str(), FALSE)) std::_Exit(1);
  if (killed) ::TerminateProcess(::GetCurrentProcess(), 9);
  os::endAtOnce("vornachk: out of memory", kExitCheckNotMade);
}

// After the lister has returned and until the search deletes it, the whole
// listing still goes with the process, killed or ended at once.
TEST(WindowsListing, ACompleteListingGoesWithTheProcessUntilTheSearchDeletesIt) {
  std::optional<TempTree> tree;
  if (!std::getenv(kSharedTree)) {
    tree.emplace();
    tree->writeFile("drive/IN.X", "U n gate\r\n");
    tree->makeDir("out");
    ::_putenv_s(kSharedTree, tree->root().c_str());
  }
  for (bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "ended at once");
    if (tree) ::DeleteFileA(tree->path("out/seen.txt").c_str());
    EXPECT_EXIT(listThenEnd(killed), ::testing::ExitedWithCode(killed ? 9 : kExitCheckNotMade), "");
    if (!tree) continue;  // the child, on its way to another death statement
    ASSERT_TRUE(tree->exists("out/seen.txt")) << "the child made no listing";
    EXPECT_NE(tree->readFile("out/seen.txt").find("IN       X"), std::string::npos);
    EXPECT_FALSE(tree->exists("out/vornachk.$$$"));
  }
  if (tree) ::_putenv_s(kSharedTree, "");
}

}  // namespace
}  // namespace vorna::test
