// The names the program writes, end to end: vornachk.log and vornachk.$$$
// are created anew on every run, so a hard link of another file that is
// swapped in and out under the name while runs start never gets the run's
// bytes, and a umask that gives new files no write permission still gives
// a whole log.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "support/host_setup.h"
#include "platform/os/posix/system_calls.h"
#include "platform/disk/writable_file.h"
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

// While runs start one after another, a thread renames another file in
// under vornachk.$$$, over and over: a listing naming an X file of host
// "gate". The right verdict is 2 (the drive holds only host "relay"); a run
// that read the swapped-in file by name would pass. It reads back the file
// it wrote, or says that the name leads elsewhere now (or was taken before
// it could be created) and has no verdict.
TEST(WrittenNames, AFileSwappedInUnderTheListingIsNeverReadAsIt) {
  TempTree tree;
  writeHostSetup(tree, "HOST: gate", false);
  tree.writeFile("UUCP/OLD/A.X", "U n relay\r\n");
  tree.writeFile("FAKE/F.X", "U n gate\r\n");
  tree.makeHidden("FAKE");  // never entered by the lister, only named by the fake
  const std::string fake = "Directory of C:\\FAKE\r\nF        X  1\r\n";
  const std::string spare = tree.path("DAXL/fake.tmp");
  const std::string name = tree.path("DAXL/vornachk.$$$");
  std::atomic<bool> stop = false;
  std::thread swapper([&] {
    while (!stop) {
      int fd = ::open(spare.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) continue;
      bool whole = ::write(fd, fake.data(), fake.size()) == ssize_t(fake.size());
      ::close(fd);
      if (whole) ::rename(spare.c_str(), name.c_str());
    }
  });
  int passed = 0, unknown = 0;
  for (int run = 0; run < 300; ++run) {
    CheckerRun checked = runChecker(tree);
    if (checked.exitCode == 0) ++passed;
    if (checked.exitCode == kExitCheckNotMade) ++unknown;
    EXPECT_TRUE(checked.exitCode == 2 || checked.exitCode == kExitCheckNotMade)
        << checked.exitCode << checked.errors;
    // The name taken between its removal and its creation is not had.
    if (checked.exitCode == kExitCheckNotMade) {
      EXPECT_TRUE(checked.errors == "vornachk: cannot read back the drive listing vornachk.$$$: "
                                    "another file has taken its name\n" ||
                  checked.errors == "vornachk: cannot create the drive listing vornachk.$$$: "
                                    "File exists\n")
          << checked.errors;
    }
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(passed, 0);
  RecordProperty("swapped", unknown);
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

// The file the name held is removed and a new one created: an open reader
// of the old file still reads the old bytes.
TEST(WrittenNames, AnExistingFileIsReplacedNotWritten) {
  TempTree tree;
  tree.writeFile("old.log", "old bytes");
  std::string path = tree.path("old.log");
  int reader = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  os::OutputFile file;
  ASSERT_TRUE(createForWriting(file, path));
  ASSERT_TRUE(file.write("new"));
  file.close();
  char old[32];
  ssize_t n = ::pread(reader, old, sizeof old, 0);
  ::close(reader);
  EXPECT_EQ(std::string(old, n > 0 ? std::size_t(n) : 0), "old bytes");
  EXPECT_EQ(tree.readFile("old.log"), "new");
}

// Where the directory lets nobody remove the name (EACCES, EPERM), a file
// with one link is emptied in place; one with another name is not written,
// and neither name loses its bytes.
TEST(WrittenNames, ADirectoryThatKeepsItsNamesEmptiesOnlyASingleLink) {
  for (int error : {EACCES, EPERM}) {
    SCOPED_TRACE(error);
    static int refusal;
    refusal = error;
    TempTree tree;
    tree.writeFile("single.log", "old bytes");
    tree.writeFile("linked.log", "a control file's bytes");
    ASSERT_EQ(::link(tree.path("linked.log").c_str(), tree.path("VORNA.CTL").c_str()), 0);
    os::systemCalls().unlink = [](const char*) {
      errno = refusal;
      return -1;
    };
    os::OutputFile single, linked;
    bool singleWritten = createForWriting(single, tree.path("single.log")) && single.write("new");
    bool linkedWritten = createForWriting(linked, tree.path("linked.log")).done;
    os::restoreSystemCalls();
    single.close();
    linked.close();
    EXPECT_TRUE(singleWritten);
    EXPECT_EQ(tree.readFile("single.log"), "new");
    EXPECT_FALSE(linkedWritten);
    EXPECT_EQ(tree.readFile("linked.log"), "a control file's bytes");
    EXPECT_EQ(tree.readFile("VORNA.CTL"), "a control file's bytes");
  }
  // Any other failure to remove the name: the name cannot be had.
  TempTree tree;
  tree.writeFile("single.log", "old bytes");
  os::systemCalls().unlink = [](const char*) {
    errno = EIO;
    return -1;
  };
  os::OutputFile file;
  EXPECT_FALSE(createForWriting(file, tree.path("single.log")));
  os::restoreSystemCalls();
  EXPECT_EQ(tree.readFile("single.log"), "old bytes");
}

}  // namespace
}  // namespace vorna::test
