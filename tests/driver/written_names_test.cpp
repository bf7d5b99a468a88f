// The names the program writes, end to end: vornachk.log and vornachk.$$$
// are created anew on every run, so a hard link of another file that is
// swapped in and out under the name while runs start never gets the run's
// bytes, and a umask that gives new files no write permission still gives
// a whole log.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "hosts/host_setup.h"
#include "support/checker_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

// A set-up whose search lists the drive, and so writes vornachk.$$$.
void writeListedSetup(const TempTree& tree) {
  writeHostSetup(tree, "HOST: gate", false);
  tree.writeFile("UUCP/OLD/A.X", "U n gate\r\n");
}

// While runs start one after another, a thread links another file in under
// the written name and takes the link out again, over and over: a run that
// opened the name as it found it and then looked at its link count could
// see the count drop back to one and write into the other file.
TEST(WrittenNames, AHardLinkSwappedInUnderTheNameKeepsItsBytes) {
  struct Case {
    const char* name;
    RunOptions options;
  };
  const Case cases[] = {
      {"vornachk.log", {.args = {"?"}}},
      {"vornachk.$$$", {}},
  };
  const std::string kept = "the other file's own bytes\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    writeListedSetup(tree);
    tree.writeFile("DAXL/OTHER.TXT", kept);
    const std::string other = tree.path("DAXL/OTHER.TXT");
    const std::string spare = tree.path("DAXL/spare.lnk");
    const std::string name = tree.path(std::string("DAXL/") + c.name);
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
      while (!stop) {
        if (::link(other.c_str(), spare.c_str()) != 0) continue;
        ::rename(spare.c_str(), name.c_str());
        ::unlink(name.c_str());
      }
    });
    int runs = 0;
    bool intact = true;
    for (; runs < 300 && intact; ++runs) {
      runChecker(tree, c.options);
      intact = tree.readFile("DAXL/OTHER.TXT") == kept;
    }
    stop = true;
    swapper.join();
    EXPECT_TRUE(intact) << "written into after run " << runs;
  }
}

// The umask leaves the new files no write permission; the run writes them
// all the same, reads its listing back and deletes it, and the next run
// replaces the log.
TEST(WrittenNames, AUmaskWithoutWritePermissionGivesAWholeLog) {
  TempTree tree;
  writeListedSetup(tree);
  CheckerRun usual = runChecker(tree);
  ASSERT_EQ(usual.exitCode, 0);
  ASSERT_TRUE(usual.log);
  ::unlink(tree.path("DAXL/vornachk.log").c_str());
  mode_t old = ::umask(0222);
  CheckerRun first = runChecker(tree);
  CheckerRun second = runChecker(tree);
  ::umask(old);
  for (const CheckerRun* run : {&first, &second}) {
    EXPECT_EQ(run->exitCode, 0);
    EXPECT_EQ(run->console, usual.console);
    EXPECT_EQ(run->log, usual.log);
  }
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

}  // namespace
}  // namespace vorna::test
