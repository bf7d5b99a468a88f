// Faults of real machines that must change no verdict and lose nothing: hard
// links onto the files the run writes, and a directory on the way that may
// be entered but not read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/checker_run.h"

namespace vorna::test {
namespace {

// The written names are made anew, so a control file or a backup that shares
// their bytes keeps them.
TEST(RealMachine, HardLinksKeepTheirBytes) {
  for (const char* written : {"vornachk.log", "vornachk.$$$"}) {
    SCOPED_TRACE(written);
    TempTree tree;
    writeGoodSetup(tree);
    std::filesystem::remove(tree.path("UUCP/SPOOL/X0001.X"));  // so the drive is listed
    tree.writeFile("FAR/A0001.X", "U news gate\n");
    const std::string control = tree.readFile("DAXL/VORNA.CTL");
    tree.writeFile("DAXL/BACKUP.TXT", "kept");
    ASSERT_EQ(::link(tree.path("DAXL/BACKUP.TXT").c_str(),
                     tree.path(std::string("DAXL/") + written).c_str()),
              0);
    ASSERT_EQ(::link(tree.path("DAXL/VORNA.CTL").c_str(), tree.path("BACKUP.CTL").c_str()), 0);
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(tree.readFile("DAXL/BACKUP.TXT"), "kept");
    EXPECT_EQ(tree.readFile("DAXL/VORNA.CTL"), control);
    EXPECT_NE(run.console.find("    gate  (in C:\\FAR\\A0001.X)"), std::string::npos);
  }
  // VORNA.CTL itself linked as the log.
  TempTree tree;
  writeGoodSetup(tree);
  const std::string control = tree.readFile("DAXL/VORNA.CTL");
  ASSERT_EQ(::link(tree.path("DAXL/VORNA.CTL").c_str(), tree.path("DAXL/vornachk.log").c_str()),
            0);
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(tree.readFile("DAXL/VORNA.CTL"), control);
  ASSERT_TRUE(run.log);
  EXPECT_EQ(run.log->substr(0, run.log->find("\r\n")), kBanner);
}

// A directory between the drive's root and the current directory that may
// be entered but not read (mode 711) changes no verdict for an ordinary user.
TEST(RealMachine, ExecuteOnlyDirectoryOnTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the checker as another user";
  TempTree tree;
  writeGoodSetup(tree);
  tree.makeDir("BBS");
  std::filesystem::rename(tree.path("DAXL"), tree.path("BBS/DAXL"));
  std::vector<std::string> lines = goodControlLines();
  for (std::string& line : lines)
    if (line.rfind("USERLOG:", 0) == 0) line = "USERLOG: C:\\BBS\\DAXL";
  tree.writeFile("BBS/DAXL/VORNA.CTL", dosText(lines));
  // Everyone may pass through the tree; BBS may be entered but not read.
  for (const char* dir : {"", "UUCP", "UUCP/SPOOL", "UUCP/OUT", "VORNA", "VORNA/ENCL"})
    tree.setMode(dir, 0755);
  tree.setMode("BBS/DAXL", 0777);
  tree.setMode("BBS", 0711);
  CheckerRun run = runChecker(tree, {.cwd = "BBS/DAXL", .userId = 65534});
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_NE(run.console.find("Your host name \"gate\" was found."), std::string::npos)
      << run.console;
  tree.setMode("BBS", 0755);
}

}  // namespace
}  // namespace vorna::test
