// The drive table of host folders: the current drive and directory that the
// working directory gives, the roots, and the host paths of directories.
#include "platform/disk/drive_table.h"
#include "support/folder_drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/volume/folder/folder_volume.h"

namespace vorna {
namespace {

using Parts = std::vector<std::string>;

std::array<std::string, 26> mapping(std::initializer_list<std::pair<char, std::string>> roots) {
  std::array<std::string, 26> mapped;
  for (const auto& [letter, root] : roots) mapped[std::size_t(letter - 'A')] = root;
  return mapped;
}

const FolderVolume& hostVolume(const DriveTable& table, char drive) {
  return dynamic_cast<const FolderVolume&>(table.volume(drive));
}

struct TableCase {
  std::array<std::string, 26> mapped;
  std::string cwd;
  char drive;
  Parts directory;
};

TEST(FolderDrives, CurrentDriveIsTheLongestMappedRootHoldingTheWorkingDirectory) {
  std::array<std::string, 26> everyLetter;
  for (std::size_t i = 0; i < 26; ++i) everyLetter[i] = std::string("/m/") + char('A' + i);
  std::array<std::string, 26> fromC = everyLetter;
  fromC[0].clear();
  fromC[1].clear();

  const TableCase cases[] = {
      {mapping({{'C', "/srv/bbs"}}), "/srv/bbs/DAXL", 'C', {"DAXL"}},
      {mapping({{'C', "/srv/bbs/"}}), "/srv/bbs/DAXL/sub", 'C', {"DAXL", "sub"}},
      {mapping({{'C', "/srv/bbs"}}), "/srv/bbs", 'C', {}},
      {mapping({{'C', "/srv"}, {'D', "/srv/bbs"}}), "/srv/bbs/x", 'D', {"x"}},
      {mapping({{'D', "/srv/bbs"}, {'C', "/srv"}}), "/srv/other", 'C', {"other"}},
      {mapping({{'C', "/srv"}, {'D', "/"}}), "/srv/a", 'C', {"a"}},
      {mapping({{'C', "/srv"}, {'D', "/"}}), "/home/u", 'D', {"home", "u"}},
      // Two letters for one root: the first letter.
      {mapping({{'E', "/srv"}, {'F', "/srv"}}), "/srv/a", 'E', {"a"}},
      // A name that only begins like the root is outside it.
      {mapping({{'C', "/srv/bbs"}}), "/srv/bbsX", 'D', {"srv", "bbsX"}},
      // Outside every mapped root: the first unmapped letter from C:, whose
      // root is the host root.
      {mapping({}), "/home/u", 'C', {"home", "u"}},
      {mapping({{'C', "/srv"}, {'D', "/data"}}), "/home/u", 'E', {"home", "u"}},
      {mapping({}), "/", 'C', {}},
      {fromC, "/elsewhere", 'C', {}},
      {everyLetter, "/elsewhere", 'C', {}},
      {everyLetter, "/m/Q/x", 'Q', {"x"}},
  };
  for (const TableCase& c : cases) {
    DriveTable table = hostDriveTable(c.mapped, c.cwd);
    EXPECT_EQ(table.current.drive, c.drive) << c.cwd;
    EXPECT_EQ(table.current.components, c.directory) << c.cwd;
  }
}

TEST(FolderDrives, UnmappedLettersHaveTheSystemRoot) {
  DriveTable table = hostDriveTable(mapping({{'C', "/srv/bbs//"}}), "/srv/bbs");
  auto root = [&](char drive) { return hostVolume(table, drive).root(); };
  auto hostPath = [&](char drive, const Parts& parts) {
    return hostVolume(table, drive).hostPathOf(parts);
  };
  EXPECT_EQ(root('C'), "/srv/bbs");
  EXPECT_TRUE(table.letters[2].mapped);
  for (char drive : {'A', 'B', 'D', 'Z'}) {
    EXPECT_EQ(root(drive), "/") << drive;
    EXPECT_FALSE(table.letter(drive).mapped) << drive;
  }
  EXPECT_EQ(hostPath('C', {"UUCP", "SPOOL"}), "/srv/bbs/UUCP/SPOOL");
  EXPECT_EQ(hostPath('C', {}), "/srv/bbs");
  EXPECT_EQ(hostPath('D', {"etc"}), "/etc");
  EXPECT_EQ(hostPath('D', {}), "/");
}

// The current directory is reached through the host path the table is
// given for it, so that a current directory deeper than PATH_MAX answers.
TEST(FolderDrives, TheCurrentDirectoryIsReachedFromItsOwnHostPath) {
  DriveTable table = hostDriveTable(mapping({{'C', "/srv/bbs"}}), "/srv/bbs/DAXL/SUB", ".");
  EXPECT_EQ(table.writeDirectory, ".");
  const FolderVolume& c = hostVolume(table, 'C');
  EXPECT_EQ(c.hostPathOf(Parts{"DAXL", "SUB"}), ".");
  EXPECT_EQ(c.hostPathOf(Parts{"DAXL", "SUB", "IN"}), "./IN");
  EXPECT_EQ(c.hostPathOf(Parts{"DAXL"}), "/srv/bbs/DAXL");
  EXPECT_EQ(c.hostPathOf(Parts{"DAXL", "OTHER"}), "/srv/bbs/DAXL/OTHER");
  DriveTable full = hostDriveTable(mapping({{'C', "/srv/bbs"}}), "/srv/bbs/DAXL");
  EXPECT_EQ(full.writeDirectory, "/srv/bbs/DAXL");
}

}  // namespace
}  // namespace vorna
