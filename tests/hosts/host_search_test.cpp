// The host search: the UUCPIN: directory, its "bad\" subdirectory, and the
// drive listing written to vornachk.$$$, read and deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_setup.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;


Lines found(std::string_view host) {
  return {"", "Your host name \"" + std::string(host) + "\" was found.", "Done"};
}

Lines joined(Lines first, const Lines& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void expectSearch(const CheckerRun& run, int exitCode, const Lines& afterSearching) {
  EXPECT_EQ(run.exitCode, exitCode);
  Lines expected = joined({std::string(kSearching)}, afterSearching);
  EXPECT_EQ(searchLines(run), expected);
  ASSERT_TRUE(run.log);
  EXPECT_TRUE(run.log->ends_with(logText(expected)));
}

TEST(HostSearch, CollectsTheUucpInDirectoryInSearchOrder) {
  TempTree tree;
  writeHostSetup(tree);
  tree.writeFile("UUCP/SPOOL/x0003.X", "U n three\r\n");
  tree.writeFile("UUCP/SPOOL/X0002.x", "U n two\r\n");
  tree.writeFile("UUCP/SPOOL/HIDDEN.X", "U n hidden\r\n");
  tree.makeHidden("UUCP/SPOOL/HIDDEN.X");
  tree.writeFile("UUCP/SPOOL/D.X/IN.X", "U n indir\r\n");
  tree.writeFile("UUCP/SPOOL/N.XX", "U n xx\r\n");
#ifndef _WIN32  // Windows has no FIFOs
  tree.makeFifo("UUCP/SPOOL/F.X");
#endif
  tree.writeFile("UUCP/SPOOL/bad/B.X", "U n bad\r\n");  // not looked at
  tree.writeFile("UUCP/SPOOL/a\\..\\..\\..\\R.X", "U n backslash\r\n");  // no DOS name
  tree.writeFile("R.X", "U n root\r\n");  // what that name would lead to
  // An old listing is not read when the directory has X files.
  tree.writeFile("DAXL/vornachk.$$$", "Directory of C:\\UUCP\\SPOOL\\bad\r\nB        X  1\r\n");
  tree.setMode("DAXL/vornachk.$$$", 0444);
  CheckerRun run = runChecker(tree);
  expectSearch(run, 0,
               joined({std::string(kPlural), "    gate  (in C:\\UUCP\\SPOOL\\X0001.X)",
                       "    two  (in C:\\UUCP\\SPOOL\\X0002.x)",
                       "    three  (in C:\\UUCP\\SPOOL\\x0003.X)"},
                      found("gate")));
  EXPECT_TRUE(tree.exists("DAXL/vornachk.$$$"));
}

TEST(HostSearch, FallsBackToTheBadSubdirectory) {
  TempTree tree;
  writeHostSetup(tree, "HOST: gate", false);
  tree.writeFile("UUCP/SPOOL/BAD/b1.X", "U n gate\r\n");
  tree.writeFile("UUCP/SPOOL/BAD/SUB/b2.X", "U n deeper\r\n");  // one directory only
  tree.writeFile("UUCP/R.X", "U n elsewhere\r\n");
  CheckerRun run = runChecker(tree);
  expectSearch(run, 0,
               joined({"The following host was found:", "    gate  (in C:\\UUCP\\SPOOL\\bad\\b1.X)"},
                      found("gate")));
}

TEST(HostSearch, ListsTheDriveWhenNeitherDirectoryHasXFiles) {
  TempTree tree, outside;
  writeHostSetup(tree, "HOST: gate", false);
  tree.writeFile("R.X", "U n root\r\n");
  tree.writeFile("UUCP/OLD/A.X", "U n gate\r\n");
  tree.writeFile("UUCP/OLD/deeper/b.x", "U n deep\r\n");
  tree.writeFile("UUCP/OLD/HID.X", "U n hiddenfile\r\n");
  tree.makeHidden("UUCP/OLD/HID.X");
  tree.writeFile("H/H.X", "U n hiddendir\r\n");
  tree.makeHidden("H");
  tree.writeFile(".dot/D.X", "U n dotdir\r\n");
  tree.writeFile("a b.x", "U n blank\r\n");
  outside.writeFile("dir/O.X", "U n outside\r\n");
#ifndef _WIN32  // Wine makes no symbolic links
  tree.symlink(outside.path("dir"), "LINK");
  tree.symlink(outside.path("dir/O.X"), "UUCP/L.X");
#endif
  CheckerRun run = runChecker(tree);
  expectSearch(run, 0,
               joined({std::string(kPlural), "    root  (in C:\\\\R.X)",
#ifndef _WIN32
                       "    outside  (in C:\\UUCP\\L.X)",
#endif
                       "    gate  (in C:\\UUCP\\OLD\\A.X)",
                       "    deep  (in C:\\UUCP\\OLD\\deeper\\b.X)"},
                      found("gate")));
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// The listing is of the drive that UUCPIN: names, or of the current drive.
TEST(HostSearch, ListsTheDriveThatUucpInNames) {
  struct Case {
    std::string uucpIn;
    std::string hostLine;
  };
  const Case cases[] = {
      {"UUCPIN: D:\\SPOOL", "    dee  (in D:\\Q\\d.X)"},
      {"UUCPIN: \\UUCP\\SPOOL", "    cee  (in C:\\Q\\c.X)"},
  };
  for (const Case& c : cases) {
    TempTree tree, driveD;
    writeHostSetup(tree, "HOST: DYNAMIC", false);
    std::vector<std::string> lines = goodControlLines();
    for (std::string& line : lines) {
      if (line.rfind("UUCPIN:", 0) == 0) line = c.uucpIn;
      if (line.rfind("HOST:", 0) == 0) line = "HOST: DYNAMIC";
    }
    tree.writeFile("DAXL/VORNA.CTL", dosText(lines));
    tree.writeFile("Q/c.x", "U n cee\r\n");
    driveD.makeDir("SPOOL");
    driveD.writeFile("Q/d.x", "U n dee\r\n");
    CheckerRun run = runChecker(tree, {.env = {{"VORNACHK_DRIVE_D", driveD.path("")}}});
    expectSearch(run, 0,
                 {"The following host was found:", c.hostLine, "",
                  "Your host name is set to DYNAMIC which will honor any host name.", "Done"});
    EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
  }
}

TEST(HostSearch, NoXFileAnywhere) {
  TempTree tree;
  writeHostSetup(tree, "HOST: gate", false);
  CheckerRun run = runChecker(tree);
  expectSearch(run, 0, {"No *.X files were found.", "Done"});
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// A listing file that the lister may not write (read-only, read-only by its
// DOS attribute, a link) is left as it was and read as the listing. Here it
// also names a directory, C:\UUCP\OUT.X, which is passed over.
TEST(HostSearch, ReadsAnOldListingItMayNotReplace) {
  const std::string stale =
      "Directory of C:\\UUCP\r\nOUT      X  1\r\nDirectory of C:\\STALE\r\nS        X  1\r\n";
  for (int variant = 0; variant < 3; ++variant) {
    TempTree tree;
    writeHostSetup(tree, "HOST: stale", false);
    tree.makeDir("UUCP/OUT.X");
    tree.writeFile("STALE/S.X", "U n stale\r\n");
    tree.writeFile("REAL/R.X", "U n real\r\n");  // the lister would find it
    tree.writeFile("STALE/listing", stale);
#ifdef _WIN32
    if (variant == 2) continue;  // Wine makes no symbolic links
#endif
    if (variant == 2) {
      tree.symlink("../STALE/listing", "DAXL/vornachk.$$$");
    } else {
      tree.writeFile("DAXL/vornachk.$$$", stale);
      if (variant == 0) tree.setMode("DAXL/vornachk.$$$", 0444);
      if (variant == 1) tree.setDosAttrib("DAXL/vornachk.$$$", "0x1");
    }
    CheckerRun run = runChecker(tree);
    expectSearch(run, kExitCheckNotMade,
                 joined({"The following hosts were found:", "    stale  (in C:\\STALE\\S.X)"},
                        found("stale")));
    EXPECT_EQ(tree.readFile("DAXL/vornachk.$$$"), stale) << variant;
    EXPECT_EQ(tree.readFile("STALE/listing"), stale) << variant;
  }
}

#ifndef _WIN32  // names that differ only in case are one file on Windows
// A hidden listing file beside a normal one spelt in other case: the lister
// writes the normal one, which the probe sees, and reads its own listing
// rather than the old one; the hidden file is left as it was.
TEST(HostSearch, WritesTheNormalListingFileBesideAHiddenOne) {
  const std::string stale = "Directory of C:\\STALE\r\nS        X  1\r\n";
  TempTree tree;
  writeHostSetup(tree, "HOST: real", false);
  tree.writeFile("REAL/R.X", "U n real\r\n");
  tree.writeFile("DAXL/VORNACHK.$$$", "");
  tree.makeHidden("DAXL/VORNACHK.$$$");
  tree.writeFile("DAXL/vornachk.$$$", stale);
  CheckerRun run = runChecker(tree);
  expectSearch(run, 0,
               joined({"The following host was found:", "    real  (in C:\\REAL\\R.X)"},
                      found("real")));
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
  EXPECT_EQ(tree.readFile("DAXL/VORNACHK.$$$"), "");
}
#endif

// At most 500 paths, from the directory or from the listing; the listing is
// deleted all the same.
TEST(HostSearch, FiveHundredPathsAtMost) {
  for (bool direct : {true, false}) {
    TempTree tree;
    writeHostSetup(tree, "HOST: gate", direct);  // X0001.X sorts after the empty ones
    std::string directory = direct ? "UUCP/SPOOL/" : "MANY/";
    for (int i = 0; i < 600; ++i) tree.writeFile(directory + "E" + std::to_string(1000 + i) + ".X", "");
    if (!direct) tree.writeFile("MANY/X0001.X", "U n gate\r\n");
    CheckerRun run = runChecker(tree);
    expectSearch(run, 0,
                 {std::string(kPlural), "None.", "", "ERROR: 500 files had Zero length!", "Done"});
    EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
  }
}

}  // namespace
}  // namespace vorna::test
