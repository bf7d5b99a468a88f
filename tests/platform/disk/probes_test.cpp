// The probes on a real tree. The drive table is made once per process, so
// every test here shares one tree: C: is its root, D: its DDRIVE directory,
// F: a directory that does not exist, and the process runs in C:\DAXL. Each
// test works in a directory of its own and leaves the root without files.
#include "platform/disk/disk.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/disk/byte_file.h"
#include "platform/disk/text_file.h"
#include "support/folder_drives.h"
#include "support/tree.h"

namespace vorna {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;
using test::TempTree;

// C: is the tree's root, D: its DDRIVE directory, F: a directory that does
// not exist, and the run is in C:\DAXL.
class ProbeDrives {
 public:
  ProbeDrives() : disk_(makeTable(tree_), notes_) {}
  const TempTree& tree() const { return tree_; }
  Disk& disk() { return disk_; }

 private:
  static DriveTable makeTable(const TempTree& tree) {
    tree.makeDir("DAXL");
    tree.makeDir("DDRIVE");
    std::array<std::string, 26> roots;
    roots['C' - 'A'] = tree.root();
    roots['D' - 'A'] = tree.path("DDRIVE");
    roots['F' - 'A'] = tree.path("MISSING");
    return hostDriveTable(roots, tree.path("DAXL"));
  }

  TempTree tree_;
  PortNotes notes_;
  Disk disk_;
};

ProbeDrives& shared() {
  static ProbeDrives drives;
  return drives;
}

const TempTree& drives() { return shared().tree(); }
Disk& disk() { return shared().disk(); }

Names search(std::string_view pattern, std::uint8_t mask) {
  Names names;
  for (std::string name = disk().findFirst(pattern, mask); !name.empty(); name = disk().findNext()) {
    names.push_back(name);
    if (names.size() > 5000) break;
  }
  return names;
}

int attribute(std::string_view path) {
  auto bits = disk().attributeOf(path);
  return bits ? int(*bits) : -1;  // -1: the look-up failed
}

// What the probes say of one entry: whether a search for files and one for
// files and directories find it, and the attributes a look-up gives (-1:
// none at all).
struct ProbeCase {
  std::string name;
  bool visible;
  int attributes;
};

void expectProbes(const std::string& folder, std::initializer_list<ProbeCase> cases) {
  for (const ProbeCase& c : cases) {
    std::string path = folder + c.name;
    EXPECT_EQ(disk().fileExists(path), c.visible && c.attributes != 0x10) << path;
    EXPECT_EQ(disk().entryExists(path), c.visible) << path;
    EXPECT_EQ(attribute(path), c.attributes) << path;
  }
}

TEST(Probes, TrailingBackslashOrColonSearchesInside) {
  const TempTree& tree = drives();
  tree.writeFile("TRAIL/FULL/A.TXT", "a");
  tree.makeDir("TRAIL/FULL/SUB");
  tree.makeDir("TRAIL/DIRONLY/SUB");
  tree.makeDir("TRAIL/EMPTY");
  tree.writeFile("DAXL/TRAIL.TXT", "in the current directory");
  tree.writeFile("DDRIVE/ROOT.TXT", "at the root of D:");
  tree.makeDir("DDRIVE/EMPTYDIR");

  for (std::string_view full : {"C:\\TRAIL\\FULL\\", "C:/TRAIL/FULL/", "\\trail\\full\\"}) {
    EXPECT_TRUE(disk().fileExists(full)) << full;
    EXPECT_TRUE(disk().entryExists(full)) << full;
    EXPECT_EQ(attribute(full), -1) << full;
  }
  EXPECT_EQ(search("C:\\TRAIL\\FULL\\", 0x10), (Names{"A.TXT", "SUB"}));
  EXPECT_EQ(attribute("C:\\TRAIL\\FULL"), 0x10);

  EXPECT_FALSE(disk().fileExists("C:\\TRAIL\\DIRONLY\\"));
  EXPECT_TRUE(disk().entryExists("C:\\TRAIL\\DIRONLY\\"));
  EXPECT_EQ(attribute("C:\\TRAIL\\DIRONLY\\"), -1);

  // A directory holding nothing but "." and "..".
  EXPECT_FALSE(disk().fileExists("C:\\TRAIL\\EMPTY\\"));
  EXPECT_FALSE(disk().entryExists("C:\\TRAIL\\EMPTY\\"));
  EXPECT_TRUE(disk().entryExists("C:\\TRAIL\\EMPTY"));
  EXPECT_FALSE(disk().fileExists("C:\\TRAIL\\EMPTY"));
  EXPECT_EQ(attribute("C:\\TRAIL\\EMPTY"), 0x10);

  // The root of C: holds directories only.
  EXPECT_FALSE(disk().fileExists("C:\\"));
  EXPECT_TRUE(disk().entryExists("C:\\"));
  EXPECT_EQ(attribute("C:\\"), -1);

  // "C:" is the current directory of C:, "D:" the root of D:.
  EXPECT_TRUE(disk().fileExists("C:"));
  EXPECT_EQ(attribute("C:"), -1);
  Names current = search("C:", 0);
  EXPECT_NE(std::find(current.begin(), current.end(), "TRAIL.TXT"), current.end());
  EXPECT_EQ(search("D:", 0), (Names{"ROOT.TXT"}));
  EXPECT_EQ(search("d:\\", 0x10), (Names{"EMPTYDIR", "ROOT.TXT"}));
  EXPECT_EQ(attribute("D:"), -1);
  EXPECT_EQ(attribute("D:\\"), -1);
  EXPECT_EQ(attribute("D:\\EMPTYDIR"), 0x10);
  EXPECT_TRUE(search("D:\\EMPTYDIR\\", 0x16).empty());

  // A drive whose root does not exist has nothing, and no bad letter works.
  EXPECT_FALSE(disk().entryExists("F:\\"));
  EXPECT_FALSE(disk().entryExists("F:"));
  EXPECT_EQ(disk().findFirst("F:\\*.*", 0x16), "");
  EXPECT_FALSE(disk().entryExists("1:\\"));
  EXPECT_FALSE(disk().entryExists("[:\\TRAIL"));
}

TEST(Probes, HiddenAndSystemEntriesAreFoundOnlyByTheirAttribute) {
  const TempTree& tree = drives();
  const std::string binaryHiddenArchive =
      "\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x22\x00\x00\x00"s;
  tree.writeFile("HIDE/HID.TXT", "h");
  tree.makeHidden("HIDE/HID.TXT");
  tree.writeFile("HIDE/SYS.TXT", "s");
  tree.makeSystem("HIDE/SYS.TXT");
  tree.writeFile("HIDE/.dot", "d");
  tree.writeFile("HIDE/HDIR/INSIDE.TXT", "i");
  tree.makeHidden("HIDE/HDIR");
  tree.writeFile("HIDE/.seen", "shown by its attribute");
  tree.setDosAttrib("HIDE/.seen", "0x0");
  tree.writeFile("HIDE/NOVAL.TXT", "unusable attribute");
  tree.setDosAttrib("HIDE/NOVAL.TXT", "0x");
  tree.writeFile("HIDE/BIN.TXT", "b");
  tree.setDosAttrib("HIDE/BIN.TXT", binaryHiddenArchive);
  tree.writeFile("HIDE/RO.TXT", "r");
  tree.setMode("HIDE/RO.TXT", 0444);
  tree.writeFile("HIDE/ROATTR.TXT", "r");
  tree.setDosAttrib("HIDE/ROATTR.TXT", "0x21");
  tree.writeFile("HIDE/NORM.TXT", "n");

  expectProbes("C:\\HIDE\\", {
      {"HID.TXT", false, 0x02},   {"SYS.TXT", false, 0x04},    {".dot", false, 0x02},
      {"HDIR", false, 0x12},      {"BIN.TXT", false, 0x22},    {".seen", true, 0x00},
      {"NOVAL.TXT", true, 0x00},  {"RO.TXT", true, 0x01},      {"ROATTR.TXT", true, 0x21},
      {"NORM.TXT", true, 0x00},   {"HDIR\\INSIDE.TXT", true, 0x00},
  });

  const Names normal = {".seen", "NORM.TXT", "NOVAL.TXT", "RO.TXT", "ROATTR.TXT"};
  EXPECT_EQ(search("C:\\HIDE\\*.*", 0), normal);
  EXPECT_EQ(search("C:\\HIDE\\*.*", 0x21), normal);  // read-only and archive do not count
  EXPECT_EQ(search("C:\\HIDE\\*.*", 0x02),
            (Names{".dot", ".seen", "BIN.TXT", "HID.TXT", "NORM.TXT", "NOVAL.TXT", "RO.TXT",
                   "ROATTR.TXT"}));
  EXPECT_EQ(search("C:\\HIDE\\*.*", 0x37),
            (Names{".dot", ".seen", "BIN.TXT", "HDIR", "HID.TXT", "NORM.TXT", "NOVAL.TXT",
                   "RO.TXT", "ROATTR.TXT", "SYS.TXT"}));
  // A volume-label search finds nothing: there are no labels.
  EXPECT_TRUE(search("C:\\HIDE\\*.*", 0x08).empty());
  EXPECT_TRUE(search("C:\\HIDE\\*.*", 0x3F).empty());
}

// DOSBox-X's sidecar files carry the bits of the entries beside them where
// no usable user.DOSATTRIB does, and are themselves never entries.
TEST(Probes, SidecarFilesCarryBitsAndAreNoEntries) {
  const TempTree& tree = drives();
  const std::string sidecar = ".DBLOCALFILE_ATR_";
  auto withSidecar = [&](const std::string& name, std::size_t size) {
    tree.writeFile("SIDE/" + sidecar + name, std::string(size, 'x'));
  };
  tree.writeFile("SIDE/HID.TXT", "h");
  withSidecar("HID.TXT", 2);
  tree.writeFile("SIDE/SYS.TXT", "s");
  withSidecar("SYS.TXT", 4);
  tree.writeFile("SIDE/ARC.TXT", "a");
  withSidecar("ARC.TXT", 1);
  tree.writeFile("SIDE/HIDARC.TXT", "a");
  withSidecar("HIDARC.TXT", 3);
  tree.writeFile("SIDE/SHOWN.TXT", "its attribute says it is shown");
  tree.setDosAttrib("SIDE/SHOWN.TXT", "0x0");
  withSidecar("SHOWN.TXT", 2);
  tree.writeFile("SIDE/.dot", "a dot name its sidecar shows");
  withSidecar(".dot", 0);
  tree.writeFile("SIDE/HDIR/IN.TXT", "i");
  withSidecar("HDIR", 2);
  tree.writeFile("SIDE/PLAIN.TXT", "p");
  tree.writeFile("SIDE/" + sidecar + "NONE.TXT", "a sidecar of nothing");
  tree.setDosAttrib("SIDE/" + sidecar + "NONE.TXT", "0x0");

  expectProbes("C:\\SIDE\\", {
      {"HID.TXT", false, 0x02},    {"SYS.TXT", false, 0x04}, {"ARC.TXT", true, 0x20},
      {"HIDARC.TXT", false, 0x22}, {"SHOWN.TXT", true, 0x00}, {".dot", true, 0x00},
      {"HDIR", false, 0x12},       {"PLAIN.TXT", true, 0x00}, {sidecar + "HID.TXT", false, -1},
      {sidecar + "NONE.TXT", false, -1},
  });
  EXPECT_EQ(search("C:\\SIDE\\*.*", 0x37),
            (Names{".dot", "ARC.TXT", "HDIR", "HID.TXT", "HIDARC.TXT", "PLAIN.TXT", "SHOWN.TXT",
                   "SYS.TXT"}));
  EXPECT_EQ(search("C:\\SIDE\\.DBLOCALFILE_ATR_*", 0x37), Names{});
  EXPECT_EQ(search("C:\\SIDE\\*.*", 0), (Names{".dot", "ARC.TXT", "PLAIN.TXT", "SHOWN.TXT"}));
  // A file the probes do not see is not opened by its sidecar's name either.
  TextFile file;
  EXPECT_FALSE(file.open(disk(), "C:\\SIDE\\" + sidecar + "NONE.TXT"));
}

TEST(Probes, DotAndDotDotAreNeverReturned) {
  const TempTree& tree = drives();
  tree.writeFile("DOTS/ONE.TXT", "1");
  EXPECT_EQ(search("C:\\DOTS\\*.*", 0x16), (Names{"ONE.TXT"}));
  EXPECT_EQ(search("C:\\DOTS\\", 0x16), (Names{"ONE.TXT"}));
  EXPECT_TRUE(search("C:\\DOTS\\?", 0x16).empty());
  EXPECT_TRUE(search("C:\\DOTS\\??", 0x16).empty());
  EXPECT_TRUE(search("C:\\DOTS\\.*", 0x16).empty());
  EXPECT_TRUE(search("C:\\DOTS\\*.", 0x16).empty());
}

TEST(Probes, EmptyTextNamesNothing) {
  drives();
  EXPECT_FALSE(disk().fileExists(""));
  EXPECT_FALSE(disk().entryExists(""));
  EXPECT_EQ(attribute(""), -1);
  EXPECT_EQ(disk().findFirst("", 0x16), "");
  EXPECT_EQ(disk().findNext(), "");
}

TEST(Probes, LetterCaseIsIgnoredAndTheWrittenNameComesFirst) {
  const TempTree& tree = drives();
  tree.writeFile("DAXL/CASE.CTL", "c");
  EXPECT_TRUE(disk().fileExists("case.ctl"));
  EXPECT_EQ(disk().findFirst("case.ctl", 0), "CASE.CTL");
  tree.writeFile("CASE/Sub/File.Txt", "f");
  EXPECT_TRUE(disk().fileExists("c:\\case\\SUB\\file.txt"));
  EXPECT_EQ(disk().findFirst("c:\\case\\SUB\\FILE.TXT", 0), "File.Txt");

  // A directory on the way: the written name when it is a directory, else
  // the first directory in byte order that differs only in case.
  tree.makeDir("CASE/Dd");
  tree.writeFile("CASE/DD/F2", "2");
  tree.writeFile("CASE/dd/F", "1");
  EXPECT_TRUE(disk().fileExists("C:\\CASE\\dd\\F"));
  EXPECT_TRUE(disk().fileExists("C:\\CASE\\dD\\F2"));
  EXPECT_FALSE(disk().fileExists("C:\\CASE\\dD\\F"));
  EXPECT_FALSE(disk().fileExists("C:\\CASE\\Dd\\F2"));
  tree.writeFile("CASE/X", "a file, not the directory");
  tree.writeFile("CASE/x/IN.TXT", "i");
  EXPECT_TRUE(disk().fileExists("C:\\CASE\\X\\IN.TXT"));
}

TEST(Probes, WildcardsStandInTheLastNameOnly) {
  const TempTree& tree = drives();
  tree.writeFile("WILD/A.TXT", "a");
  tree.writeFile("WILD/B.TXT", "b");
  tree.writeFile("W*/A.TXT", "behind a name DOS cannot write");
  EXPECT_EQ(search("C:\\WILD\\*.TXT", 0), (Names{"A.TXT", "B.TXT"}));
  EXPECT_TRUE(disk().fileExists("C:\\WILD\\?.TXT"));
  EXPECT_EQ(attribute("C:\\WILD\\A.TXT"), 0x00);
  for (std::string_view pattern : {"C:\\WILD\\A.TX?", "C:\\WILD\\*.TXT", "C:\\WILD\\*", "C:\\WI?D"})
    EXPECT_EQ(attribute(pattern), -1) << pattern;
  for (std::string_view path : {"C:\\W?LD\\A.TXT", "C:\\*\\A.TXT", "C:\\W*\\A.TXT"})
    EXPECT_FALSE(disk().fileExists(path)) << path;
}

TEST(Probes, OnlyFilesAndDirectoriesAreEntries) {
  const TempTree& tree = drives();
  tree.writeFile("KINDS/FILE.X", "U news gate\r\n");
  tree.makeDir("KINDS/SUBDIR");
  tree.makeFifo("KINDS/FIFO.X");
  tree.symlink("nowhere", "KINDS/DANGLE.X");
  tree.symlink("FILE.X", "KINDS/LINK.X");
  tree.symlink("SUBDIR", "KINDS/LDIR");
  tree.symlink("FIFO.X", "KINDS/LFIFO.X");
  EXPECT_EQ(search("C:\\KINDS\\*.*", 0x16), (Names{"FILE.X", "LDIR", "LINK.X", "SUBDIR"}));
  EXPECT_EQ(search("C:\\KINDS\\*.X", 0), (Names{"FILE.X", "LINK.X"}));
  for (std::string_view name : {"FIFO.X", "DANGLE.X", "LFIFO.X"}) {
    std::string path = "C:\\KINDS\\" + std::string(name);
    EXPECT_FALSE(disk().entryExists(path)) << path;
    EXPECT_EQ(attribute(path), -1) << path;
    TextFile file;
    EXPECT_FALSE(file.open(disk(), path)) << path;  // and it does not wait for a writer
    EXPECT_TRUE(file.atEnd());
  }
  EXPECT_EQ(attribute("C:\\KINDS\\LDIR"), 0x10);
  EXPECT_EQ(attribute("C:\\KINDS\\LINK.X"), 0x00);
  TextFile link;
  ASSERT_TRUE(link.open(disk(), "C:\\KINDS\\LINK.X"));
  EXPECT_EQ(link.readLine(), "U news gate");
}

TEST(Probes, SearchesGiveNamesInByteOrder) {
  const TempTree& tree = drives();
  Names names = {"b", "B", "a.x", "A.X", "\xe9t\xe9", "z", "_", "0", "~", "Zz", "\x80"};
  for (const std::string& name : names) tree.writeFile("ORDER/" + name, name);
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
  ASSERT_EQ(names.front(), "0");
  ASSERT_EQ(names.back(), "\xe9t\xe9");
  EXPECT_EQ(search("C:\\ORDER\\*.*", 0), names);
  EXPECT_EQ(disk().findNext(), "");
  EXPECT_EQ(disk().findNext(), "");
}

TEST(Probes, ManyMatchesInOneDirectoryComeOnceEachInOrder) {
  const TempTree& tree = drives();
  Names visible, withHiddenAndDirectories;
  char name[16];
  for (int i = 0; i < 700; ++i) {
    int n = (i * 379) % 700;  // created out of order
    std::snprintf(name, sizeof name, "F%04d.X", n);
    tree.writeFile("MANY/" + std::string(name), "");
    visible.push_back(name);
  }
  for (int i = 0; i < 100; ++i) {
    std::snprintf(name, sizeof name, "G%04d.Y", i);
    tree.writeFile("MANY/" + std::string(name), "");
  }
  withHiddenAndDirectories = visible;
  for (int i = 0; i < 30; ++i) {
    std::snprintf(name, sizeof name, "H%04d.X", i * 7);
    tree.writeFile("MANY/" + std::string(name), "");
    tree.makeHidden("MANY/" + std::string(name));
    withHiddenAndDirectories.push_back(name);
  }
  tree.makeDir("MANY/FDIR.X");
  withHiddenAndDirectories.push_back("FDIR.X");
  std::sort(visible.begin(), visible.end());
  std::sort(withHiddenAndDirectories.begin(), withHiddenAndDirectories.end());

  // attributeOf between the steps does not disturb the search.
  Names found;
  for (std::string n = disk().findFirst("C:\\MANY\\*.X", 0); !n.empty(); n = disk().findNext()) {
    found.push_back(n);
    EXPECT_EQ(attribute("C:\\MANY\\G0001.Y"), 0x00);
    if (found.size() > 1000) break;
  }
  EXPECT_EQ(found, visible);
  EXPECT_EQ(search("C:\\MANY\\*.X", 0x12), withHiddenAndDirectories);
  EXPECT_EQ(search("C:\\MANY\\*.*", 0).size(), 800u);
}

TEST(Probes, OnlyTheFirstCharactersOfAPathCount) {
  const TempTree& tree = drives();
  tree.writeFile("LIM/A.TXT", "a");
  tree.writeFile("LIM/B.TXT", "b");
  // Empty components pad a path to any length.
  auto padded = [](std::size_t separators, std::string_view rest) {
    return "C:" + std::string(separators, '\\') + std::string(rest);
  };
  // A search uses 256 characters: cut after "LIM\", it searches inside.
  std::string cutAfterBackslash = padded(250, "LIM\\B.TXT");
  ASSERT_EQ(cutAfterBackslash.substr(0, 256).back(), '\\');
  EXPECT_EQ(disk().findFirst(cutAfterBackslash, 0), "A.TXT");
  std::string fitsExactly = padded(245, "LIM\\B.TXT") + "junk";
  ASSERT_EQ(fitsExactly.size(), 260u);
  EXPECT_EQ(disk().findFirst(fitsExactly, 0), "B.TXT");

  // A look-up uses 255: the same cuts fall one character earlier.
  EXPECT_EQ(attribute(padded(249, "LIM\\A.TXT")), -1);      // cut to "...LIM\"
  EXPECT_EQ(attribute(padded(250, "LIM\\")), 0x10);          // cut to "...LIM"
  EXPECT_EQ(attribute(padded(244, "LIM\\A.TXT") + "*"), 0);  // the "*" is cut off
  EXPECT_EQ(attribute(padded(244, "LIM\\A.TXT")), 0);
}

TEST(Probes, ANulEndsAPathAndTrailingBlanksAreIgnored) {
  const TempTree& tree = drives();
  tree.writeFile("BLANK/A.TXT", "a");
  EXPECT_TRUE(disk().fileExists("C:\\BLANK\\A.TXT   "));
  EXPECT_TRUE(disk().fileExists("C:\\BLANK   \\A.TXT"));
  EXPECT_TRUE(disk().fileExists("C:\\BLANK\\A.TXT\0garbage"s));
  EXPECT_EQ(attribute("C:\\BLANK\\A.TXT\0*"s), 0x00);
  EXPECT_EQ(attribute("C:\\BLANK\0\\"s), 0x10);
  EXPECT_EQ(disk().findFirst("C:\\BLANK\\\0A"s, 0), "A.TXT");
  EXPECT_FALSE(disk().fileExists("C:\\BLANK\\ A.TXT"));
}

TEST(Probes, AFailedFindFirstEndsTheSearch) {
  const TempTree& tree = drives();
  tree.writeFile("STATE/A.TXT", "a");
  tree.writeFile("STATE/B.TXT", "b");
  EXPECT_EQ(disk().findFirst("C:\\STATE\\*.TXT", 0), "A.TXT");
  EXPECT_EQ(disk().findFirst("C:\\STATE\\*.NONE", 0), "");
  EXPECT_EQ(disk().findNext(), "");
  EXPECT_EQ(disk().findFirst("C:\\NOSUCH\\*.*", 0), "");
  EXPECT_EQ(disk().findNext(), "");
}

std::string textOf(std::string_view path) {
  TextFile file;
  if (!file.open(disk(), path)) return "(not opened)";
  std::string text;
  while (!file.atEnd()) text += std::string(file.readLine()) + "|";
  return text;
}

TEST(Probes, FilesAreOpenedByTheNameTheProbesSaw) {
  const TempTree& tree = drives();
  tree.writeFile("OPEN/x1.x", "lower\r\n");
  tree.writeFile("OPEN/X1.X", "upper\r\n");
  tree.writeFile("OPEN/H.TXT", "hidden\r\n");
  tree.makeHidden("OPEN/H.TXT");
  tree.writeFile("OPEN/h.txt", "normal\r\n");
  tree.writeFile("OPEN/ONLYHID.TXT", "secret\r\n");
  tree.makeHidden("OPEN/ONLYHID.TXT");
  tree.writeFile("OPEN/Mixed.Txt", "mixed\r\n");
  tree.makeDir("OPEN/DIR.TXT");
  tree.makeFifo("OPEN/FIFO.TXT");

  struct Case {
    std::string_view path;
    std::string_view text;
  };
  const Case cases[] = {
      // Each name a search gives opens that very file.
      {"C:\\OPEN\\x1.x", "lower|"},
      {"C:\\OPEN\\X1.X", "upper|"},
      {"C:\\OPEN\\x1.x  ", "lower|"},
      // Another spelling opens the first normal file in search order.
      {"C:\\OPEN\\X1.x", "upper|"},
      // A normal file wins over a hidden one of the same name.
      {"C:\\OPEN\\H.TXT", "normal|"},
      {"C:\\OPEN\\h.txt", "normal|"},
      // Without a normal one, a hidden file still opens, as in DOS.
      {"C:\\OPEN\\ONLYHID.TXT", "secret|"},
      {"c:\\open\\onlyhid.txt", "secret|"},
      {"c:\\open\\MIXED.TXT", "mixed|"},
      // Nothing else opens.
      {"C:\\OPEN\\DIR.TXT", "(not opened)"},
      {"C:\\OPEN\\FIFO.TXT", "(not opened)"},
      {"C:\\OPEN\\*.TXT", "(not opened)"},
      {"C:\\OPEN\\", "(not opened)"},
      {"C:\\OPEN", "(not opened)"},
      {"C:\\OPEN\\NONE.TXT", "(not opened)"},
      {"", "(not opened)"},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c.path), c.text) << c.path;

  ByteFile bytes;
  ASSERT_TRUE(bytes.open(disk(), "C:\\OPEN\\x1.x"));
  EXPECT_EQ(bytes.length(), 7u);
  std::uint8_t buffer[16] = {};
  EXPECT_EQ(bytes.read(buffer, sizeof buffer), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 7), "lower\r\n");
  EXPECT_FALSE(bytes.open(disk(), "C:\\OPEN\\DIR.TXT"));
}

TEST(Probes, ByteFileReadsSkipsAndStepsBackAcrossItsWindow) {
  const TempTree& tree = drives();
  std::string content;
  for (int i = 0; i < 200000; ++i) content += char(i * 7 % 251);
  tree.writeFile("BYTES/CONFIG.CTL", content);
  ByteFile file;
  ASSERT_TRUE(file.open(disk(), "c:\\bytes\\config.ctl"));
  EXPECT_EQ(file.length(), content.size());
  auto readAt = [&](std::size_t count) {
    std::string got(count, '\0');
    got.resize(file.read(reinterpret_cast<std::uint8_t*>(got.data()), count));
    return got;
  };
  // Pieces that straddle where one read of the file ends and the next begins.
  EXPECT_EQ(readAt(65530), content.substr(0, 65530));
  EXPECT_EQ(readAt(20), content.substr(65530, 20));
  EXPECT_EQ(file.position(), 65550u);
  file.stepBack(40);
  EXPECT_EQ(readAt(10), content.substr(65510, 10));
  EXPECT_EQ(file.skip(100000), 100000u);
  EXPECT_EQ(readAt(5), content.substr(165520, 5));
  // Never past the end, never before the start.
  EXPECT_EQ(file.skip(1000000), content.size() - 165525);
  EXPECT_EQ(readAt(10), "");
  file.stepBack(3);
  EXPECT_EQ(readAt(10), content.substr(content.size() - 3));
  file.stepBack(10000000);
  EXPECT_EQ(file.position(), 0u);
  EXPECT_EQ(readAt(3), content.substr(0, 3));
  file.close();
  EXPECT_EQ(file.length(), 0u);
  EXPECT_EQ(readAt(3), "");
}

}  // namespace
}  // namespace vorna
