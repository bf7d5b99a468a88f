// The trace of the disk's look-ups, over a FAT volume in an image built in
// memory (C:, the run in C:\DAXL) beside a host folder (D:): one line for
// each look-up that a check makes, with what was found or why nothing was,
// the image and the path in it where a host folder would have its path; and
// no line at all while the trace is off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fat_drive_table.h"
#include "image_builder.h"
#include "platform/disk/command.h"
#include "platform/disk/disk.h"
#include "platform/disk/text_file.h"
#include "platform/volume/fat/fat_volume.h"
#include "platform/volume/folder/folder_volume.h"
#include "support/tree.h"

namespace vorna {
namespace {

using Lines = std::vector<std::string>;
using fat::test::FatBuilder;

// Both tests start from the same two drives, with the trace still off, because the constructor
// does not call startTrace. The entries in the image are picked to give the reasons the expected
// lines name, so a changed name or attribute here changes the text the cases below must hold.
class TracedDisk : public FatDiskTest {
 protected:
  TracedDisk() {
    auto build = [](FatBuilder& fat, const Folders& at) {
      // Hidden, so that one name gives two answers: fileExists passes over it and says why, while
      // attributeOf still reports it.
      fat.addFile(at.daxl, "NEWS.LST", "MAIL.news\r\n", 0x20 | 0x02);  // hidden
      // With SPOOL a file, a path through it fails on its middle part. The misspelt SPOL in the
      // cases fails there too, but for want of any entry.
      fat.addFile(at.uucp, "SPOOL", "a file where a directory should be");
      // The value returned is the place A.X is added to, so the directory has to be made before
      // its file.
      std::uint32_t in = fat.addDirectory(at.uucp, "IN");
      // Read-only does not hide a file: findFirst with attribute 0 still finds it, and the line
      // only adds the attribute.
      fat.addFile(in, "A.X", "U news gate\r\n", 0x20 | 0x01);  // read-only
      // 0x10 marks a directory and 0x02 hides it, so entryExists, which does find IN, finds
      // nothing here.
      fat.addDirectory(at.uucp, "OLD", 0x10 | 0x02);  // hidden
    };
    makeDisk(build, [this](DriveTable& table) {
      // Letters are indexed from A as 0, so D: is entry 3.
      table.letters['D' - 'A'].volume = std::make_unique<FolderVolume>(tree_.root());
      table.letters['D' - 'A'].mapped = true;
      table.letters['C' - 'A'].variable = DriveVariable::given;
      table.letters['D' - 'A'].variable = DriveVariable::given;
    });
  }

  // Hands over the lines told so far and leaves told_ empty, so each check sees only what came
  // since the last one.
  Lines takeTold() { return std::exchange(told_, {}); }
};

std::string traced(const std::string& line) { return "vornachk: trace: " + line; }

// startTrace itself tells these four lines, before any look-up is made.
TEST_F(TracedDisk, TheDriveTableComesFirst) {
  disk_->startTrace();
  EXPECT_EQ(takeTold(), (Lines{traced("drive C: is bbs.img:\\"),
                               traced("drive D: is " + tree_.root()),
                               traced("every other drive is " + tree_.path("none")),
                               traced("current directory C:\\DAXL (bbs.img:\\DAXL)")}));
}

// The look-ups run twice on one disk, first untraced and then traced, so none may change what a
// later one finds.
TEST_F(TracedDisk, EachLookUpSaysWhatItFoundOrWhyNothing) {
  struct Case {
    std::function<void(Disk&)> lookUp;
    std::string line;
  };
  // Right of the arrow stands the entry found, or on failure the directory where the search ended:
  // C:\UUCP\SPOL\*.X gets no further than \UUCP. The left side keeps the caller's letter case, the
  // right side the volume's, and a tab is shown as <09>.
  const Case cases[] = {
      {[](Disk& d) { d.fileExists("vorna.ctl"); },
       "C:\\DAXL\\vorna.ctl -> bbs.img:\\DAXL\\VORNA.CTL: a file"},
      {[](Disk& d) { d.fileExists("news.lst"); },
       "C:\\DAXL\\news.lst -> bbs.img:\\DAXL: nothing (NEWS.LST is there, but DOS sees it as "
       "hidden)"},
      {[](Disk& d) { d.attributeOf("news.lst"); },
       "C:\\DAXL\\news.lst -> bbs.img:\\DAXL\\NEWS.LST: a file (hidden)"},
      {[](Disk& d) { d.entryExists("..\\uucp\\in"); },
       "C:\\uucp\\in -> bbs.img:\\UUCP\\IN: a directory"},
      {[](Disk& d) { d.fileExists("\\UUCP\\IN"); },
       "C:\\UUCP\\IN -> bbs.img:\\UUCP: nothing (IN is there, but it is a directory)"},
      {[](Disk& d) { d.entryExists("C:\\UUCP\\OLD"); },
       "C:\\UUCP\\OLD -> bbs.img:\\UUCP: nothing (OLD is there, but DOS sees it as hidden)"},
      {[](Disk& d) { d.findFirst("C:\\UUCP\\IN\\", 0); },
       "C:\\UUCP\\IN\\*.* -> bbs.img:\\UUCP\\IN\\A.X: a file (read-only)"},
      {[](Disk& d) { d.fileExists("C:\\UUCP\\IN\\*.Y"); },
       "C:\\UUCP\\IN\\*.Y -> bbs.img:\\UUCP\\IN: nothing (no entry matches *.Y)"},
      {[](Disk& d) { d.fileExists("C:\\UUCP\\SPOOL\\*.X"); },
       "C:\\UUCP\\SPOOL\\*.X -> bbs.img:\\UUCP: nothing (SPOOL is a file, not a directory)"},
      {[](Disk& d) { d.fileExists("C:\\UUCP\\SPOL\\*.X"); },
       "C:\\UUCP\\SPOL\\*.X -> bbs.img:\\UUCP: nothing (no directory SPOL)"},
      {[](Disk& d) { d.fileExists("C:\\U*\\IN\\*.X"); },
       "C:\\U*\\IN\\*.X -> bbs.img:\\: nothing (wildcards stand in the last name only)"},
      {[](Disk& d) { d.findFirst("C:\\DAXL\\*.*", 0x08); },
       "C:\\DAXL\\*.* -> bbs.img:\\DAXL: nothing (there are no volume labels)"},
      {[](Disk& d) { d.attributeOf("C:\\UUCP\\IN\\"); },
       "C:\\UUCP\\IN\\: not looked up (DOS gives no attributes for wildcards or a trailing \\ "
       "or :)"},
      {[](Disk& d) { d.fileExists("1:\\UUCP"); }, "1:\\UUCP: nothing (no drive 1:)"},
      {[](Disk& d) { d.fileExists("D:\\NOWHERE.TXT"); },
       "D:\\NOWHERE.TXT -> " + tree_.root() + ": nothing (no entry matches NOWHERE.TXT)"},
      {[](Disk& d) { d.fileExists("C:\\UUCP\\IN\tX"); },
       "C:\\UUCP\\IN<09>X -> bbs.img:\\UUCP: nothing (no entry matches IN<09>X)"},
      {[](Disk& d) {
         TextFile file;
         // Finding and opening make one line together, with "opened" at its end.
         file.open(d, "C:\\UUCP\\IN\\a.x");
       },
       "C:\\UUCP\\IN\\a.x -> bbs.img:\\UUCP\\IN\\A.X: a file, opened"},
      {[](Disk& d) {
         TextFile file;
         file.open(d, "C:\\UUCP\\IN");
       },
       "C:\\UUCP\\IN -> bbs.img:\\UUCP: nothing (IN is there, but it is a directory)"},
      {[](Disk& d) {
         TextFile file;
         // A.X would match this pattern, but an open refuses wildcards instead of taking the first
         // match.
         file.open(d, "C:\\UUCP\\IN\\*.X");
       },
       "C:\\UUCP\\IN\\*.X -> bbs.img:\\UUCP\\IN: nothing (a file to open is named without "
       "wildcards)"},
      {[](Disk& d) { listDriveInto(d, 'c', "vornachk.$$$"); },
       "listing of drive C: -> bbs.img:\\: written whole to " + tree_.root() + "/vornachk.$$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Off, the look-up tells nothing; on, exactly its line.
    c.lookUp(*disk_);
    EXPECT_EQ(takeTold(), Lines{});
  }
  disk_->startTrace();
  // Drops the drive table's lines, which would otherwise count against the first case.
  takeTold();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    c.lookUp(*disk_);
    EXPECT_EQ(takeTold(), Lines{traced(c.line)});
  }
}

// Any volume that says no more of itself is described by the path on it.
TEST(VolumeDescription, ByDefaultThePathOnTheVolume) {
  // Overrides the look-ups with empty answers but leaves describe alone, so the inherited one is
  // what runs below.
  struct Bare final : Volume {
    std::unique_ptr<EntrySearch> search(VolumePath, std::string_view, std::uint8_t) const override {
      return nullptr;
    }
    std::optional<VolumeEntry> lookUp(VolumePath, std::string_view) const override {
      return std::nullopt;
    }
    std::unique_ptr<VolumeFile> open(VolumePath, std::string_view) const override {
      return nullptr;
    }
    ListingTotals writeListing(char, ListingOutput&, unsigned) const override { return {}; }
  } bare;
  const std::vector<std::string> uucpSpool = {"UUCP", "SPOOL"};
  // An empty path is the volume's root, a single backslash; otherwise each name follows a
  // backslash of its own.
  EXPECT_EQ(bare.describe({}), "\\");
  EXPECT_EQ(bare.describe(uucpSpool), "\\UUCP\\SPOOL");
}

}  // namespace
}  // namespace vorna
