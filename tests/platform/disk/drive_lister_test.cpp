// The drive lister on temporary trees: layout, order, and what it leaves out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/command.h"
#include "platform/disk/disk.h"
#include "platform/disk/drive_lister.h"
#include "support/folder_listing.h"
#include "platform/os/posix/system_calls.h"
#include "platform/os/signals.h"
#include "platform/os/terminal.h"
#include "support/checker_run.h"
#include "support/failing_allocation.h"
#include "support/folder_drives.h"
#include "support/messages.h"
#include "support/ordinary_user.h"
#include "support/folder_listing.h"
#include "support/tree.h"

namespace vorna::test {
namespace {

// 2024-12-22 13:16 UTC.
constexpr std::time_t kStamp = 1734873360;

class DriveLister : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }

  // An X file on the drive, with its time fixed.
  void xFile(const std::string& relative, const std::string& bytes = "U n gate\n") {
    tree.writeFile("drive/" + relative, bytes);
    struct timespec times[2] = {{kStamp, 0}, {kStamp, 0}};
    ::utimensat(AT_FDCWD, tree.path("drive/" + relative).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }

  std::string list() {
    tree.makeDir("out");
    listTree('C', tree.path("drive"), tree.path("out/vornachk.$$$"));
    return tree.readFile("out/vornachk.$$$");
  }

  TempTree tree;
};

// The line a file of `size` bytes gets, at kStamp.
std::string entry(std::string base, const std::string& size) {
  if (base.size() < 8) base.resize(8, ' ');
  return base + " X  " + std::string(14 - size.size(), ' ') + size + " 12-22-24   1:16p";
}

TEST_F(DriveLister, ListsDepthFirstInByteOrderFilesBeforeSubdirectories) {
  xFile("R.X", "abc");
  xFile("A/Z/Q.X", "q");
  xFile("A/B/x2.x", "22");
  xFile("A/B/X1.X", std::string(1234, 'u'));
  tree.writeFile("drive/A/B/notes.txt", "not listed");
  xFile("A/Y.X", "");
  tree.makeDir("drive/A/EMPTY");
  tree.writeFile("drive/A/EMPTY/readme", "no X files here");
  xFile("a/low.x", "l");
  xFile("A/LONGERNAME.X", "L");
  EXPECT_EQ(list(), logText({
                        "Directory of C:\\",
                        entry("R", "3"),
                        "Directory of C:\\A",
                        entry("LONGERNAME", "1"),
                        entry("Y", "0"),
                        "Directory of C:\\A\\B",
                        entry("X1", "1,234"),
                        entry("x2", "2"),
                        "Directory of C:\\A\\Z",
                        entry("Q", "1"),
                        "Directory of C:\\a",
                        entry("low", "1"),
                        "        7 file(s)          1,242 bytes",
                    }));
}

TEST_F(DriveLister, LeavesOutWhatDirWouldNotShowOrCouldNotCarry) {
  xFile("SHOWN.X");
  xFile("HIDDEN.X");
  tree.makeHidden("drive/HIDDEN.X");
  xFile("SYSTEM.X");
  tree.makeSystem("drive/SYSTEM.X");
  xFile(".dot.x");                      // a dot name without DOSATTRIB is hidden
  xFile(".seen.x");
  tree.setDosAttrib("drive/.seen.x", "0x20");
  xFile("a b.x");                       // a blank cannot stand in the layout
  xFile("HID/IN.X");
  tree.makeHidden("drive/HID");
  xFile(".cache/IN.X");
  xFile(".open/IN.X");
  tree.setDosAttrib("drive/.open", "0x0");
  xFile("DIR.X/IN.X");                  // a directory is entered, not listed
  tree.symlink("DIR.X", "drive/LINKDIR");     // never followed
  tree.symlink("SHOWN.X", "drive/LINK.X");    // listed like the file
  tree.symlink("nowhere.x", "drive/DANGLE.X");
  tree.makeFifo("drive/FIFO.X");
  tree.symlink("HIDDEN.X", "drive/TOHID.X");  // the target's attributes count
  EXPECT_EQ(list(), logText({
                        "Directory of C:\\",
                        entry(".seen", "9"),
                        entry("LINK", "9"),
                        entry("SHOWN", "9"),
                        "Directory of C:\\.open",
                        entry("IN", "9"),
                        "Directory of C:\\DIR.X",
                        entry("IN", "9"),
                        "        5 file(s)             45 bytes",
                    }));
}

// DOS's directory search returns neither hidden nor system directories, so
// "dir /s" enters neither: by user.DOSATTRIB in either form, by a sidecar,
// or by a name beginning with ".".
TEST_F(DriveLister, EntersNoHiddenOrSystemDirectory) {
  const std::string sambaSystem("\0\0\4\0\4\0\0\0\x51\0\0\0\x04\0\0\0", 16);
  xFile("SHOWN/IN.X");
  xFile("SYSTEM/IN.X");
  tree.setDosAttrib("drive/SYSTEM", "0x4");
  xFile("SAMBA/IN.X");
  tree.setDosAttrib("drive/SAMBA", sambaSystem);
  xFile("HIDSYS/IN.X");
  tree.setDosAttrib("drive/HIDSYS", "0x6");
  xFile("MARKED/IN.X");
  tree.writeFile("drive/.DBLOCALFILE_ATR_MARKED", "ssss");
  xFile(".dot/IN.X");
  EXPECT_EQ(list(), logText({
                        "Directory of C:\\SHOWN",
                        entry("IN", "9"),
                        "        1 file(s)              9 bytes",
                    }));
}

// DOSBox-X's sidecars hide what they mark, show a dot name they mark
// plain, and are never listed themselves.
TEST_F(DriveLister, SidecarFilesHideAndAreNeverListed) {
  const std::string sidecar = ".DBLOCALFILE_ATR_";
  xFile("SHOWN.X");
  xFile("HIDDEN.X");
  tree.writeFile("drive/" + sidecar + "HIDDEN.X", "hh");
  xFile("SYSTEM.X");
  tree.writeFile("drive/" + sidecar + "SYSTEM.X", "ssss");
  xFile("KEPT.X");  // its user.DOSATTRIB is asked first
  tree.setDosAttrib("drive/KEPT.X", "0x20");
  tree.writeFile("drive/" + sidecar + "KEPT.X", "hh");
  xFile(".dot.x");
  tree.writeFile("drive/" + sidecar + ".dot.x", "");
  xFile(sidecar + "ALONE.X");  // a sidecar that DOSATTRIB would show
  tree.setDosAttrib("drive/" + sidecar + "ALONE.X", "0x20");
  xFile("HID/IN.X");
  tree.writeFile("drive/" + sidecar + "HID", "hh");
  xFile(".open/IN.X");
  tree.writeFile("drive/" + sidecar + ".open", "");
  xFile(sidecar + "DIR/IN.X");
  EXPECT_EQ(list(), logText({
                        "Directory of C:\\",
                        entry(".dot", "9"),
                        entry("KEPT", "9"),
                        entry("SHOWN", "9"),
                        "Directory of C:\\.open",
                        entry("IN", "9"),
                        "        4 file(s)             36 bytes",
                    }));
}

// The header carries the name, blanks and all, as the host search reads it
// from its 14th byte to its end; a file name with a blank stays out.
TEST_F(DriveLister, EntersDirectoriesWhoseNamesHoldBlanks) {
  xFile("SP ACE/IN.X");
  xFile("SP ACE/a b.x");
  xFile("TRAIL /IN.X");
  xFile(" LEAD/DEEP ER/IN.X");
  EXPECT_EQ(list(), logText({
                        "Directory of C:\\ LEAD\\DEEP ER",
                        entry("IN", "9"),
                        "Directory of C:\\SP ACE",
                        entry("IN", "9"),
                        "Directory of C:\\TRAIL ",
                        entry("IN", "9"),
                        "        3 file(s)             27 bytes",
                    }));
}

// Run as an ordinary user (root reads everything), in a child process.
TEST_F(DriveLister, PassesOverUnreadableDirectories) {
  xFile("A/IN.X");
  xFile("B/IN.X");
  tree.makeDir("out");
  tree.setMode("", 0755);
  tree.setMode("out", 0777);
  tree.setMode("drive/A", 0);
  ORDINARY_USER_OR_SKIP(user);
  runAsOrdinaryUser(user, [&] {
    EXPECT_EQ(list(), logText({"Directory of C:\\B", entry("IN", "9"),
                               "        1 file(s)              9 bytes"}));
  });
  tree.setMode("drive/A", 0755);
}

TEST_F(DriveLister, NoXFileAtAll) {
  tree.writeFile("drive/A/readme.txt", "x");
  EXPECT_EQ(list(), logText({"File not found"}));
}

TEST_F(DriveLister, LeavesAnUnfitListingFileAsItWas) {
  xFile("IN.X");
  tree.writeFile("out/target", "old listing");
  const std::string before = "old listing";
  for (int variant = 0; variant < 3; ++variant) {
    tree.writeFile("out/vornachk.$$$", before);
    ::unlink(tree.path("out/vornachk.$$$").c_str());
    if (variant == 0) {
      tree.writeFile("out/vornachk.$$$", before);
      tree.setMode("out/vornachk.$$$", 0444);
    } else if (variant == 1) {
      tree.writeFile("out/vornachk.$$$", before);
      tree.setDosAttrib("out/vornachk.$$$", "0x21");
    } else {
      tree.symlink("target", "out/vornachk.$$$");
    }
    EXPECT_EQ(list(), before) << variant;
    EXPECT_EQ(tree.readFile("out/target"), before) << variant;
    ::chmod(tree.path("out/vornachk.$$$").c_str(), 0644);
  }
}

TEST_F(DriveLister, RewritesAnOldListing) {
  xFile("IN.X");
  tree.writeFile("out/vornachk.$$$", std::string(100000, 'z'));
  EXPECT_EQ(list(), logText({"Directory of C:\\", entry("IN", "9"),
                             "        1 file(s)              9 bytes"}));
}

// Ctrl-Break between directories stops the walk; what was listed stays a
// well-formed listing.
TEST_F(DriveLister, CtrlBreakStopsTheWalk) {
  xFile("ROOT.X");
  xFile("A/IN.X");
  EXPECT_EXIT(
      {
        os::installSignalHandlers();
        std::raise(SIGINT);
        std::string listing = list();
        bool rootOnly = listing == logText({"Directory of C:\\", entry("ROOT", "9"),
                                            "        1 file(s)              9 bytes"});
        std::_Exit(rootOnly ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The search's part, run in C:\out with the drive listed: the listing made,
// read and deleted, another file made under its name, then SIGTERM.
[[noreturn]] void listDeleteAndEndBySignal(const TempTree& tree) {
  os::installSignalHandlers();
  std::array<std::string, 26> roots;
  roots['C' - 'A'] = tree.path("drive");
  PortNotes notes;
  Disk disk(hostDriveTable(roots, tree.path("out")), notes);
  ListingResult listing = listDriveInto(disk, 0, "vornachk.$$$");
  if (!listing.complete) std::_Exit(1);
  deleteListing(disk, listing, "vornachk.$$$");
  tree.writeFile("out/vornachk.$$$", "another program's file");
  std::raise(SIGTERM);
  std::_Exit(1);
}

// A whole listing is removed however the process ends, from its creation
// until the search deletes it: a signal or a failed allocation right after
// the lister returns leaves no listing behind. Once deleted, the name is no
// longer the run's, and a file made under it afterwards stays.
TEST_F(DriveLister, ACompleteListingIsRemovedOnEveryWayOutUntilItIsDeleted) {
  xFile("IN.X");
  tree.makeDir("out");
  const std::string listing = tree.path("out/vornachk.$$$");
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          os::installSignalHandlers();
          if (!listTree('C', tree.path("drive"), listing).complete) std::_Exit(1);
          std::raise(signal);
          std::_Exit(1);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(tree.exists("out/vornachk.$$$"));
  }
  EXPECT_EXIT(
      {
        os::installSignalHandlers();
        if (!listTree('C', tree.path("drive"), listing).complete) std::_Exit(1);
        os::endAtOnce("vornachk: out of memory", kExitCheckNotMade);
      },
      ::testing::ExitedWithCode(kExitCheckNotMade), "out of memory");
  EXPECT_FALSE(tree.exists("out/vornachk.$$$"));
  EXPECT_EXIT(
      {
        os::installSignalHandlers();
        if (!listTree('C', tree.path("drive"), listing).complete) std::_Exit(1);
        std::raise(SIGINT);  // Ctrl-C: the run ends at its next line
        os::endByBreak();
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_FALSE(tree.exists("out/vornachk.$$$"));
  EXPECT_EXIT(listDeleteAndEndBySignal(tree), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(tree.readFile("out/vornachk.$$$"), "another program's file");
}

// What happens the moment the listing has been created, before the lister
// goes on: a terminating signal, or an allocation that fails.
int endRightAfterTheCreate = 0;  // the signal; 0: the allocation
os::SystemCalls realCalls;

int openThenEnd(const char* path, int flags, mode_t mode) {
  int fd = realCalls.open(path, flags, mode);
  if (fd < 0 || !(flags & O_CREAT) || !std::string_view(path).ends_with("vornachk.$$$"))
    return fd;
  if (endRightAfterTheCreate != 0) std::raise(endRightAfterTheCreate);
  else failNextAllocation();
  return fd;
}

// From the moment it exists the listing is named for removal: a signal
// that arrives right after its create, or memory that runs out at the next
// allocation, leaves no listing behind.
TEST_F(DriveLister, AListingIsRemovedFromTheMomentItIsCreated) {
  xFile("IN.X");
  tree.makeDir("out");
  const std::string listing = tree.path("out/vornachk.$$$");
  for (int signal : {SIGTERM, SIGHUP, 0}) {
    SCOPED_TRACE(signal);
    auto listThenDie = [&] {
      os::installSignalHandlers();
      std::set_new_handler([] { os::endAtOnce("vornachk: out of memory", kExitCheckNotMade); });
      realCalls = os::systemCalls();
      endRightAfterTheCreate = signal;
      os::systemCalls().open = openThenEnd;
      listTree('C', tree.path("drive"), listing);
      std::_Exit(1);
    };
    if (signal != 0) {
      EXPECT_EXIT(listThenDie(), ::testing::KilledBySignal(signal), "");
    } else {
      EXPECT_EXIT(listThenDie(), ::testing::ExitedWithCode(kExitCheckNotMade), "out of memory");
    }
    EXPECT_FALSE(tree.exists("out/vornachk.$$$"));
  }
}

// Another file system mounted inside the drive is not entered, as a DOS
// drive is one volume. The mount lives in a child's own mount namespace.
TEST_F(DriveLister, StaysOnTheDrivesFileSystem) {
  xFile("SAME/IN.X");
  tree.makeDir("drive/OTHER");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", tree.path("drive/OTHER").c_str(), "tmpfs", 0, nullptr) != 0)
      ::_exit(3);
    xFile("OTHER/IN.X");
    bool stayed = list() == logText({"Directory of C:\\SAME", entry("IN", "9"),
                                     "        1 file(s)              9 bytes"});
    ::umount(tree.path("drive/OTHER").c_str());
    ::_exit(stayed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3)
    GTEST_SKIP() << "no private tmpfs mount here (root in an unprivileged container?): that a "
                    "real file system mounted inside the drive is not entered goes untested; "
                    "DriveLister.DoesNotEnterADirectoryOfAnotherDevice covers the same in "
                    "memory, with a directory whose descriptor tells another device";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The same without a mount, so that it is checked where a private mount is
// refused too: a directory whose descriptor tells another device, as one
// that a file system is mounted on does, is not entered.
int fstatTellingAnotherDeviceForOther(int fd, struct stat* st) {
  int result = ::fstat(fd, st);
  char target[4096];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  if (result == 0 && n > 0 && std::string_view(target, std::size_t(n)).ends_with("/drive/OTHER"))
    st->st_dev += 1;
  return result;
}

TEST_F(DriveLister, DoesNotEnterADirectoryOfAnotherDevice) {
  xFile("SAME/IN.X");
  xFile("OTHER/IN.X");
  os::systemCalls().fstat = fstatTellingAnotherDeviceForOther;
  std::string listing = list();
  os::restoreSystemCalls();
  EXPECT_EQ(listing, logText({"Directory of C:\\SAME", entry("IN", "9"),
                              "        1 file(s)              9 bytes"}));
}

// Many files in many directories: every one listed once, and nothing held
// beyond one directory at a time.
TEST_F(DriveLister, ListsWideAndDeepTrees) {
  std::string deep = "drive";
  for (int level = 0; level < 60; ++level) deep += "/D" + std::to_string(level % 10);
  tree.writeFile(deep + "/DEEP.X", "d");
  for (int i = 0; i < 300; ++i) tree.writeFile("drive/WIDE/F" + std::to_string(i) + ".X", "");
  std::string listing = list();
  std::size_t entries = 0;
  for (std::size_t at = listing.find(" X  "); at != std::string::npos;
       at = listing.find(" X  ", at + 1))
    ++entries;
  EXPECT_EQ(entries, 301u);
  EXPECT_NE(listing.find("Directory of C:\\D0\\D1\\D2\\D3\\D4\\D5\\D6\\D7\\D8\\D9\\D0"),
            std::string::npos);
  EXPECT_NE(listing.find("\r\n      301 file(s)              1 bytes\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vorna::test
