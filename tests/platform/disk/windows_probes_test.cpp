// The probes on Windows, in process: the attribute bits are the file
// system's own, names match without regard to case and come back as the disk
// spells them, in byte order. The tests share one tree and one disk made from
// the environment: C: is the tree's root (named in other letter case than
// the disk keeps), and the process runs in C:\DAXL.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/disk/disk.h"
#include "platform/disk/drive_table_setup.h"
#include "platform/disk/text_file.h"
#include "support/tree.h"

namespace vorna {
namespace {

using test::TempTree;

std::string lowerCase(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class Drives {
 public:
  Drives() {
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      ::SetEnvironmentVariableA((std::string("VORNACHK_DRIVE_") + letter).c_str(), nullptr);
    tree_.makeDir("DAXL");
    ::SetEnvironmentVariableA("VORNACHK_DRIVE_C", lowerCase(tree_.root()).c_str());
    if (!::SetCurrentDirectoryA(tree_.path("DAXL").c_str())) throw std::runtime_error("cd");
    disk_.emplace(driveSetupFromEnvironment().table, notes_);
  }
  const TempTree& tree() const { return tree_; }
  Disk& disk() { return *disk_; }

 private:
  TempTree tree_;
  PortNotes notes_;
  std::optional<Disk> disk_;
};

Drives& shared() {
  static Drives drives;
  return drives;
}

Disk& disk() { return shared().disk(); }

const TempTree& drives() {
  EXPECT_EQ(disk().drives().current.drive, 'C');
  return shared().tree();
}

void setAttributes(const TempTree& tree, const std::string& relative, DWORD bits) {
  ASSERT_TRUE(::SetFileAttributesA(tree.path(relative).c_str(), bits)) << relative;
}

std::vector<std::string> search(std::string_view pattern, std::uint8_t mask) {
  std::vector<std::string> names;
  for (std::string name = disk().findFirst(pattern, mask); !name.empty(); name = disk().findNext())
    names.push_back(name);
  return names;
}

TEST(WindowsProbes, TheCurrentDirectoryIsFoundThoughTheMappingIsSpeltInOtherCase) {
  const TempTree& tree = drives();
  tree.writeFile("DAXL/VORNA.CTL", "x");
  EXPECT_TRUE(disk().fileExists("vorna.ctl"));
  EXPECT_TRUE(disk().fileExists("C:\\DAXL\\Vorna.Ctl"));
  EXPECT_EQ(disk().drives().current.components, std::vector<std::string>{"DAXL"});
}

TEST(WindowsProbes, TheFileSystemsOwnBitsAreTheAttributes) {
  const TempTree& tree = drives();
  for (const char* name : {"PLAIN.TXT", "HIDDEN.TXT", "SYSTEM.TXT", "RO.TXT", "ARCH.TXT"})
    tree.writeFile(std::string("ATTR/") + name, "x");
  tree.makeDir("ATTR/HIDDIR");
  setAttributes(tree, "ATTR/PLAIN.TXT", FILE_ATTRIBUTE_NORMAL);
  setAttributes(tree, "ATTR/HIDDEN.TXT", FILE_ATTRIBUTE_HIDDEN);
  setAttributes(tree, "ATTR/SYSTEM.TXT", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  setAttributes(tree, "ATTR/RO.TXT", FILE_ATTRIBUTE_READONLY);
  setAttributes(tree, "ATTR/ARCH.TXT", FILE_ATTRIBUTE_ARCHIVE);
  setAttributes(tree, "ATTR/HIDDIR", FILE_ATTRIBUTE_HIDDEN);
  // Wine shows every file with the archive bit; Windows where it is set.
  auto bits = [](std::string_view path, std::uint8_t archive) {
    auto found = disk().attributeOf(path);
    return found ? int(*found & ~archive) : -1;
  };
  EXPECT_EQ(bits("C:\\ATTR\\PLAIN.TXT", 0x20), 0x00);
  EXPECT_EQ(bits("C:\\ATTR\\HIDDEN.TXT", 0x20), 0x02);
  EXPECT_EQ(bits("C:\\ATTR\\RO.TXT", 0x20), 0x01);
  EXPECT_EQ(bits("C:\\ATTR\\SYSTEM.TXT", 0), 0x24);
  EXPECT_EQ(bits("C:\\ATTR\\ARCH.TXT", 0), 0x20);
  EXPECT_EQ(bits("C:\\ATTR\\HIDDIR", 0), 0x12);
  EXPECT_EQ(search("C:\\ATTR\\*.*", 0),
            (std::vector<std::string>{"ARCH.TXT", "PLAIN.TXT", "RO.TXT"}));
  EXPECT_EQ(search("C:\\ATTR\\*.*", 0x16),
            (std::vector<std::string>{"ARCH.TXT", "HIDDEN.TXT", "HIDDIR", "PLAIN.TXT", "RO.TXT",
                                      "SYSTEM.TXT"}));
  EXPECT_FALSE(disk().fileExists("C:\\ATTR\\HIDDEN.TXT"));
  EXPECT_FALSE(disk().entryExists("C:\\ATTR\\HIDDIR"));
  TextFile hidden;
  EXPECT_TRUE(hidden.open(disk(), "C:\\ATTR\\HIDDEN.TXT"));  // opening ignores the bits
  setAttributes(tree, "ATTR/RO.TXT", FILE_ATTRIBUTE_NORMAL);  // so the tree can go
}

TEST(WindowsProbes, NamesComeAsTheDiskSpellsThemInByteOrder) {
  const TempTree& tree = drives();
  for (const char* name : {"b.x", "A.X", "Zed.x", "_U.X", "a1.X"})
    tree.writeFile(std::string("ORDER/") + name, "x");
  EXPECT_EQ(search("c:\\order\\*.X", 0),
            (std::vector<std::string>{"A.X", "Zed.x", "_U.X", "a1.X", "b.x"}));
  EXPECT_EQ(disk().findFirst("C:\\ORDER\\zed.X", 0), "Zed.x");
}

}  // namespace
}  // namespace vorna
