// Bad input of every kind, through the real program: what stands in place of
// a control file, over-long lines, cut CONFIG.CTL records, a huge listing, X
// files that are directories, NUL bytes. Each run must give its lines and
// exit code, change no file of the tree and leave no listing file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/checker_run.h"
#include "support/messages.h"
#include "support/same_bytes.h"

namespace vorna::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// ---- The tree before and after ----------------------------------------------

// FNV-1a, so that a file of any size is compared without being held.
std::uint64_t contentHash(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i)
      hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ULL;
  }
  return hash;
}

// Every entry but the log: its kind and mode, and for a file its size,
// modification time and content, for a link its target. Links and FIFOs are
// never followed. (A directory's own times change with the log in it.)
void addEntries(const fs::path& directory, const std::string& root,
                std::map<std::string, std::string>& entries) {
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    std::string relative = entry.path().string().substr(root.size() + 1);
    if (relative == "DAXL/vornachk.log") continue;
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::string facts = std::to_string(st.st_mode);
    if (S_ISLNK(st.st_mode)) facts += " -> " + fs::read_symlink(entry.path()).string();
    if (S_ISREG(st.st_mode))
      facts += " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + " #" + std::to_string(contentHash(entry.path()));
    entries[relative] = facts;
    if (S_ISDIR(st.st_mode)) addEntries(entry.path(), root, entries);
  }
}

std::map<std::string, std::string> snapshot(const TempTree& tree) {
  std::map<std::string, std::string> entries;
  addEntries(tree.root(), tree.root(), entries);
  return entries;
}

// Runs the checker and asserts its lines on the console and in the log, its
// exit code, and that the tree is as it was (a listing file included: one
// that was not there before must be gone again).
void expectRun(const TempTree& tree, const Lines& lines, int exitCode) {
  auto before = snapshot(tree);
  bool listingBefore = tree.exists("DAXL/vornachk.$$$");
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.exitCode, exitCode);
  EXPECT_PRED_FORMAT2(sameBytes, run.console, consoleText(lines));
  EXPECT_PRED_FORMAT2(sameBytes, run.log, logText(lines));
  EXPECT_EQ(tree.exists("DAXL/vornachk.$$$"), listingBefore);
  EXPECT_EQ(snapshot(tree), before);
}

Lines joined(Lines head, const Lines& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// ---- What the runs say ------------------------------------------------------

const Lines kStart = {std::string(kBanner), "", "Checking VORNA.CTL..."};
const Lines kScanPassed = {"No fatal errors found.", ""};
const Lines kHostFound = {"Searching for *.X files...", "The following host was found:",
                          "    gate  (in C:\\UUCP\\SPOOL\\X0001.X)", "",
                          "Your host name \"gate\" was found.", "Done"};
const std::string kNoNewsList = "NEWS.LST not found. This is not an error.";
const std::string kNoAliasList = "ALIASIN.LST not found. This is not an error.";
const Lines kGoodRun = joined(joined(kStart, kScanPassed), joined({kNoNewsList, kNoAliasList}, kHostFound));
const Lines kNoControlFile = noControlFileLines();
const std::string kFormatLine =
    "Reading message board names from CONFIG.CTL file which is DAXL 1.2 format.";
const Lines kFlagWarning = flagWarningLines();

// ---- CONFIG.CTL bytes ---------------------------------------------------------

// A type byte, the length as lo and hi (n = lo + 255 * hi), the data.
std::string configRecord(unsigned char type, const std::string& data) {
  std::string record{char(type), char(data.size() % 255), char(data.size() / 255)};
  return record + data;
}
std::string versionRecord(char major, char minor) { return configRecord(0xFF, {major, minor}); }
// The name blank-padded to 16 bytes, 4 unused bytes, both flag bytes clear,
// zeros up to 64 bytes.
std::string boardRecord(const std::string& name) {
  std::string data = name + std::string(16 - name.size(), ' ');
  data.resize(64, '\0');
  return configRecord(0x0A, data);
}

// ---- What stands in place of a file -------------------------------------------

enum class Stand { fifo, directory, danglingLink, linkLoop, deviceLink, hidden };
const Stand kEveryStand[] = {Stand::fifo,     Stand::directory,  Stand::danglingLink,
                             Stand::linkLoop, Stand::deviceLink, Stand::hidden};

void putInPlace(const TempTree& tree, const std::string& relative, Stand stand) {
  fs::remove(tree.path(relative));
  switch (stand) {
    case Stand::fifo: tree.makeFifo(relative); break;
    case Stand::directory: tree.makeDir(relative + "/SUB"); break;
    case Stand::danglingLink: tree.symlink("gone/nowhere", relative); break;
    case Stand::linkLoop: tree.symlink(fs::path(relative).filename().string(), relative); break;
    case Stand::deviceLink: tree.symlink("/dev/zero", relative); break;
    case Stand::hidden:
      tree.writeFile(relative, "U news gate\r\nBOARD.x\r\nlist-name=C:\\DAXL\\USERLOG.BBS\r\n");
      tree.makeHidden(relative);
      break;
  }
}

// A FIFO, a directory, a dangling link, a link to itself or to a device, or
// a hidden file is no file at all for any probe: the run goes as it goes
// without the file, never blocks on the FIFO, never reads the device and
// never reads the hidden file.
TEST(BadInput, NoFileInPlaceOfEachInputFile) {
  struct Case {
    const char* file;
    Lines lines;
    int exitCode;
  };
  const Case cases[] = {
      {"DAXL/VORNA.CTL", kNoControlFile, 1},
      {"DAXL/VORNA.CFG", kGoodRun, 0},
      {"DAXL/GORLIX.CFG", kGoodRun, 0},
      {"DAXL/NEWS.LST", kGoodRun, 0},
      {"DAXL/CONFIG.CTL",
       joined(joined(kStart, kScanPassed),
              {"WARNING: CONFIG.CTL is not found. NEWS.LST can not be checked without it."}),
       2},
      {"DAXL/ALIASIN.LST", kGoodRun, 0},
      {"UUCP/SPOOL/X0002.X", kGoodRun, 0},
  };
  for (const Case& c : cases) {
    for (Stand stand : kEveryStand) {
      SCOPED_TRACE(std::string(c.file) + " as kind " + std::to_string(int(stand)));
      TempTree tree;
      writeGoodSetup(tree);
      if (std::string(c.file) == "DAXL/CONFIG.CTL") tree.writeFile("DAXL/NEWS.LST", "GENERAL.chat\r\n");
      putInPlace(tree, c.file, stand);
      expectRun(tree, c.lines, c.exitCode);
    }
  }
}

// ---- Over-long lines ------------------------------------------------------------

// A file written with LF line ends is one line up to its first CR; here one of
// 40,000 bytes, so cut at 32,750. Its key is the text before its first colon,
// which is no known key: every required key is missing.
TEST(BadInput, ControlFileOfOneLongLine) {
  TempTree tree;
  writeGoodSetup(tree);
  std::string text;
  for (const std::string& line : goodControlLines()) text += line + "\n";
  while (text.size() < 40000) text += "; padding\n";
  text.resize(40000);
  tree.writeFile("DAXL/VORNA.CTL", text);
  expectRun(tree, joined(kStart, everyKeyMissing()), 2);
}

// A failing line longer than a line can be is echoed as read: its first
// 32,750 bytes.
TEST(BadInput, OverLongLineIsEchoedCut) {
  TempTree tree;
  writeGoodSetup(tree);
  Lines control = goodControlLines();
  std::string longLine = "MAIL LOG: ON" + std::string(40000 - 12, ' ');
  for (std::string& line : control)
    if (line == "MAIL LOG: ON") line = longLine;
  tree.writeFile("DAXL/VORNA.CTL", dosText(control));
  expectRun(tree,
            joined(kStart, {longLine.substr(0, 32750),
                            "ERROR: Only 'ON' and 'OFF' are valid for this option."}),
            2);
}

// The same cut in the lists and the X files: a NEWS.LST line is looked up
// and reported cut; an X file's first line counts when an LF comes before
// the cut, and the file is passed over when none does (its name would be
// cut); an ALIASIN.LST line is echoed cut.
TEST(BadInput, OverLongLinesInListsAndXFiles) {
  {
    SCOPED_TRACE("NEWS.LST and X files");
    TempTree tree;
    writeGoodSetup(tree);
    std::string newsLine = "NOSUCH." + std::string(40000 - 7, 'n');
    tree.writeFile("DAXL/NEWS.LST", newsLine + "\r\nGENERAL.chat\r\n");
    tree.writeFile("DAXL/CONFIG.CTL", versionRecord(1, 2) + boardRecord("GENERAL"));
    tree.writeFile("UUCP/SPOOL/X0001.X", "U news gate\n" + std::string(40000, 'x') + "\r\n");
    tree.writeFile("UUCP/SPOOL/X0002.X", "U news " + std::string(40000, 'y') + "\r\n");
    expectRun(tree,
              joined(joined(kStart, kScanPassed),
                     {kFormatLine, "", "Checking NEWS.LST",
                      "ERROR: \"NOSUCH\" is not setup in ZUBRA for (" + newsLine.substr(0, 32750) + ")",
                      kNoAliasList, "Searching for *.X files...", "The following hosts were found:",
                      "    gate  (in C:\\UUCP\\SPOOL\\X0001.X)", "", "Your host name \"gate\" was found.",
                      "Done"}),
              0);
  }
  {
    SCOPED_TRACE("ALIASIN.LST");
    TempTree tree;
    writeGoodSetup(tree);
    std::string aliasLine = "list-x=C:\\DAXL\\USERLOG.BBS";
    aliasLine += std::string(40000 - aliasLine.size(), ' ');
    tree.writeFile("DAXL/ALIASIN.LST", aliasLine + "\r\n");
    expectRun(tree,
              joined(joined(kStart, kScanPassed),
                     {kNoNewsList, "", "Checking ALIASIN.LST", aliasLine.substr(0, 32750),
                      "ERROR: The minus, or dash (-) symbol may not appear as part of the list",
                      "       name in mailing lists."}),
              2);
  }
}

// ---- Cut CONFIG.CTL ---------------------------------------------------------------

// Cut inside a record header: the records end there and the boards before
// it stand.
TEST(BadInput, ConfigCutInsideHeader) {
  TempTree tree;
  writeGoodSetup(tree);
  tree.writeFile("DAXL/NEWS.LST", "GENERAL.chat\r\nGENERAL.misc\r\n");
  tree.writeFile("DAXL/CONFIG.CTL", versionRecord(1, 2) + boardRecord("GENERAL") + "\x0a\x40");
  expectRun(tree,
            joined(joined(kStart, kScanPassed),
                   joined({kFormatLine, "", "Checking NEWS.LST", kNoAliasList}, kHostFound)),
            0);
}

// Cut inside a board record, before or at its flag bytes: the board is read
// from the bytes there are, and with fewer than two flag bytes it counts as
// a board with A3/A4 flags.
TEST(BadInput, ConfigCutInsideBoardRecord) {
  for (std::size_t dataBytes : {0, 7, 16, 20, 21}) {
    SCOPED_TRACE(dataBytes);
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/NEWS.LST", "GENERAL.chat\r\n");
    std::string general = boardRecord("GENERAL");
    tree.writeFile("DAXL/CONFIG.CTL", versionRecord(1, 2) + general.substr(0, 3 + dataBytes));
    Lines lines = joined(kStart, kScanPassed);
    lines.push_back(kFormatLine);
    lines.push_back("");
    if (dataBytes < 7) {
      lines.push_back("ERROR: \"GENERAL\" is not setup in ZUBRA for (BOARD: option in VORNA.CTL)");
      lines.push_back("");
      lines.push_back("Checking NEWS.LST");
      lines.push_back("ERROR: \"GENERAL\" is not setup in ZUBRA for (GENERAL.chat)");
      expectRun(tree, joined(joined(lines, {kNoAliasList}), kHostFound), 0);
    } else {
      lines.push_back("Message board: GENERAL");
      expectRun(tree, joined(lines, kFlagWarning), 2);
    }
  }
}

// ---- The drive listing and the X files ----------------------------------------------

// A listing that the lister could not replace (it is read-only) is read as
// it stands: 10,000 entries without a header give paths without a directory
// part, of which only the first 500 are taken; the file is left as it was.
TEST(BadInput, ListingOfTenThousandEntriesWithoutHeaders) {
  TempTree tree;
  writeGoodSetup(tree);
  fs::remove(tree.path("UUCP/SPOOL/X0001.X"));
  std::string listing;
  char line[64];
  for (int i = 1; i <= 10000; ++i) {
    std::snprintf(line, sizeof line, "F%05d   X           12 01-01-95  12:00a\r\n", i);
    listing += line;
  }
  tree.writeFile("DAXL/vornachk.$$$", listing);
  tree.setMode("DAXL/vornachk.$$$", 0444);
  tree.writeFile("DAXL/F00001.X", "U news gate\r\n");
  tree.writeFile("DAXL/F00500.X", "U news relay\r\n");
  tree.writeFile("DAXL/F00501.X", "U news late\r\n");
  expectRun(tree,
            {kStart[0], kStart[1], kStart[2], kScanPassed[0], kScanPassed[1], kNoNewsList, kNoAliasList,
             "Searching for *.X files...", "The following hosts were found:",
             "    gate  (in F00001.X)", "    relay  (in F00500.X)", "",
             "Your host name \"gate\" was found.", "Done"},
            kExitCheckNotMade);
}

// A listing that cannot be written whole, without a full disk or a mount:
// a file size limit stops it after 4 KB, as a disk that fills up would. The
// partial listing is removed, the port says why on standard error, the
// search goes on as without a listing, and the exit code is 3.
TEST(BadInput, ListingCutByTheFileSizeLimit) {
  TempTree tree;
  writeGoodSetup(tree);
  fs::remove(tree.path("UUCP/SPOOL/X0001.X"));
  for (int i = 0; i < 300; ++i) tree.writeFile("FAR/F" + std::to_string(i) + ".X", "U news gate\r\n");
  auto before = snapshot(tree);
  CheckerRun run = runChecker(tree, {.fileSizeLimit = 4096});
  const Lines lines = joined(joined(kStart, kScanPassed),
                             {kNoNewsList, kNoAliasList, "Searching for *.X files...",
                              "No *.X files were found.", "Done"});
  EXPECT_EQ(run.exitCode, kExitCheckNotMade);
  EXPECT_EQ(run.errors, "vornachk: cannot write the drive listing vornachk.$$$: File too large\n");
  EXPECT_PRED_FORMAT2(sameBytes, run.console, consoleText(lines));
  EXPECT_PRED_FORMAT2(sameBytes, run.log, logText(lines));
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
  EXPECT_EQ(snapshot(tree), before);
}

// What stands in place of the listing file (a hidden file included, which
// DOS would not create over) is never written through, never emptied, never
// blocked on and never deleted: a link to a file is read as
// the listing (here one without entries) and both stay as they were.
TEST(BadInput, ListingFileThatIsNoPlainFile) {
  const Lines lines = joined(joined(kStart, kScanPassed),
                             {kNoNewsList, kNoAliasList, "Searching for *.X files...",
                              "No *.X files were found.", "Done"});
  for (Stand stand : {Stand::fifo, Stand::directory, Stand::danglingLink, Stand::linkLoop,
                      Stand::deviceLink, Stand::hidden}) {
    SCOPED_TRACE(int(stand));
    TempTree tree;
    writeGoodSetup(tree);
    fs::remove(tree.path("UUCP/SPOOL/X0001.X"));
    tree.writeFile("UUCP/SPOOL/KEEP.X", "U news gate\r\n");
    tree.makeHidden("UUCP/SPOOL/KEEP.X");  // a file the lister may not list
    if (stand == Stand::danglingLink) {
      tree.symlink("../VORNA/CREATED.TXT", "DAXL/vornachk.$$$");
    } else {
      putInPlace(tree, "DAXL/vornachk.$$$", stand);
    }
    expectRun(tree, lines, kExitCheckNotMade);
  }
  TempTree tree;
  writeGoodSetup(tree);
  fs::remove(tree.path("UUCP/SPOOL/X0001.X"));
  tree.symlink("../VORNA/README.TXT", "DAXL/vornachk.$$$");
  expectRun(tree, lines, kExitCheckNotMade);
}

// X "files" that are directories, or links to directories, are no X files:
// not collected from the spool, not listed by the lister, and passed over
// when a listing names one, as are a FIFO and a device.
TEST(BadInput, XFilesThatAreDirectories) {
  const Lines searchStart = joined(joined(kStart, kScanPassed), {kNoNewsList, kNoAliasList});
  {
    SCOPED_TRACE("the spool holds a directory X0001.X only");
    TempTree tree;
    writeGoodSetup(tree);
    fs::remove(tree.path("UUCP/SPOOL/X0001.X"));
    tree.makeDir("UUCP/SPOOL/X0001.X");
    tree.makeDir("UUCP/SPOOL/BAD/X0002.X/X0003.X");
    expectRun(tree, joined(searchStart, {"Searching for *.X files...", "No *.X files were found.", "Done"}), 0);
  }
  {
    SCOPED_TRACE("a link to a directory beside a real X file");
    TempTree tree;
    writeGoodSetup(tree);
    tree.symlink("../OUT", "UUCP/SPOOL/X0000.X");
    expectRun(tree, kGoodRun, 0);
  }
  {
    SCOPED_TRACE("a read-only listing names a directory, a FIFO and a link to a device");
    TempTree tree;
    writeGoodSetup(tree);
    fs::remove(tree.path("UUCP/SPOOL/X0001.X"));
    tree.makeDir("UUCP/SPOOL/X0002.X");
    tree.makeFifo("UUCP/SPOOL/X0003.X");
    tree.symlink("/dev/zero", "UUCP/SPOOL/X0004.X");
    tree.writeFile("DAXL/vornachk.$$$",
                   "Directory of C:\\UUCP\\SPOOL\r\n\r\n"
                   "X0002    X           0 01-01-95  12:00a\r\n"
                   "X0003    X           0 01-01-95  12:00a\r\n"
                   "X0004    X           0 01-01-95  12:00a\r\n");
    tree.setMode("DAXL/vornachk.$$$", 0444);
    expectRun(tree,
              joined(searchStart,
                     {"Searching for *.X files...", "The following hosts were found:", "None.", "Done"}),
              kExitCheckNotMade);
  }
}

// ---- NUL bytes ----------------------------------------------------------------------

// NUL bytes are bytes like any other in lines, names and values, and are
// echoed as they are; in a path, as DOS reads paths, a NUL ends it.
TEST(BadInput, NulBytesEverywhere) {
  using namespace std::string_literals;
  TempTree tree;
  writeGoodSetup(tree);
  Lines control = goodControlLines();
  for (std::string& line : control)
    if (line == "HOST: gate") line = "HOST: ga\0te"s;
  control.insert(control.begin() + 2, {"\0"s, "\0\0:\0\0"s, "; \0 comment"s, "TOPIC BOARD: NE\0WS"s});
  tree.writeFile("DAXL/VORNA.CTL", dosText(control));
  tree.writeFile("UUCP/SPOOL/X0001.X", "U news ga\0te\nC rmail\0\r\n"s);
  tree.writeFile("UUCP/SPOOL/X0002.X", "\0\0\0\r\n"s);
  tree.writeFile("DAXL/NEWS.LST", "GEN\0RAL.chat\r\n\0.x\r\nno point \0\r\n"s);
  tree.writeFile("DAXL/CONFIG.CTL", versionRecord(1, 2) + boardRecord("GENERAL") +
                                        boardRecord("GEN\0RAL"s) + boardRecord("NE\0WS"s));
  tree.writeFile("DAXL/ALIASIN.LST",
                 "nul\0name=C:\\DAXL\\USERLOG.BBS\0junk\r\nx-y=\0C:\\DAXL\\USERLOG.BBS\r\n"s);
  expectRun(tree,
            joined(joined(kStart, kScanPassed),
                   {kFormatLine, "", "Checking NEWS.LST",
                    "ERROR: \"\0\" is not setup in ZUBRA for (\0.x)"s, "", "Checking ALIASIN.LST",
                    "Searching for *.X files...", "The following hosts were found:",
                    "    ga\0te  (in C:\\UUCP\\SPOOL\\X0001.X)"s, "",
                    "Your host name \"ga\0te\" was found."s, "Done"}),
            0);
}

TEST(BadInput, NulBytesInValuesAndAlone) {
  using namespace std::string_literals;
  {
    SCOPED_TRACE("a NUL after a switch value");
    TempTree tree;
    writeGoodSetup(tree);
    Lines control = goodControlLines();
    for (std::string& line : control)
      if (line == "MAIL LOG: ON") line = "MAIL LOG: ON\0"s;
    tree.writeFile("DAXL/VORNA.CTL", dosText(control));
    expectRun(tree,
              joined(kStart, {"MAIL LOG: ON\0"s, "ERROR: Only 'ON' and 'OFF' are valid for this option."}),
              2);
  }
  {
    SCOPED_TRACE("a control file of NUL bytes alone");
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/VORNA.CTL", std::string(5000, '\0'));
    expectRun(tree, joined(kStart, everyKeyMissing()), 2);
  }
  {
    SCOPED_TRACE("CONFIG.CTL of NUL bytes alone");
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/NEWS.LST", "GENERAL.chat\r\n");
    tree.writeFile("DAXL/CONFIG.CTL", std::string(5000, '\0'));
    expectRun(tree,
              joined(joined(kStart, kScanPassed),
                     joined({"Reading message board names from CONFIG.CTL file which is DAXL 0 format.", "",
                             "ERROR: \"GENERAL\" is not setup in ZUBRA for (BOARD: option in VORNA.CTL)", "",
                             "Checking NEWS.LST",
                             "ERROR: \"GENERAL\" is not setup in ZUBRA for (GENERAL.chat)", kNoAliasList},
                            kHostFound)),
              0);
  }
}

// ---- A huge control file --------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// VORNA.CTL as `bytes` of comment lines, in whole blocks of 1 MB or more.
void writeCommentLines(const TempTree& tree, std::uint64_t bytes) {
  std::ofstream out(tree.path("DAXL/VORNA.CTL"), std::ios::binary | std::ios::trunc);
  std::string block;
  const std::string line = "; a comment line of the kind an old set-up piles up\r\n";
  while (block.size() < (1 << 20)) block += line;
  for (std::uint64_t written = 0; written < bytes; written += block.size())
    out.write(block.data(), std::streamsize(block.size()));
  ASSERT_TRUE(out.good());
}

// The highest peak resident size of the runs so far, in KiB.
long peakOfRunsSoFarKb() {
  struct rusage usage {};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// A VORNA.CTL of 1 GB of comment lines is read to its end in fixed memory:
// the run's peak stays under 8 MB, and within 1 MB of the peak on 1 MB of
// them. It takes some seconds, so it runs only when VORNACHK_LONG_TESTS is
// set, as CI sets it. The memory bound is checked on the plain build; the
// sanitizers' own memory would hide it.
TEST(BadInput, GigabyteOfCommentLines) {
  const char* wanted = std::getenv("VORNACHK_LONG_TESTS");
  if (!wanted || !*wanted) GTEST_SKIP() << "set VORNACHK_LONG_TESTS=1 to run it";
  TempTree tree;
  writeGoodSetup(tree);
  // The megabyte runs first: getrusage tells only the highest peak of all
  // runs, so the small run's is read before the large run can raise it.
  writeCommentLines(tree, 1 << 20);
  expectRun(tree, joined(kStart, everyKeyMissing()), 2);
  long megabytePeakKb = peakOfRunsSoFarKb();
  writeCommentLines(tree, 1ULL << 30);
  expectRun(tree, joined(kStart, everyKeyMissing()), 2);
  long gigabytePeakKb = peakOfRunsSoFarKb();
  std::printf("peak resident memory of the run: %ld KiB on 1 MB, %ld KiB on 1 GB\n",
              megabytePeakKb, gigabytePeakKb);
  if (!kSanitized) {
    EXPECT_LT(gigabytePeakKb, 8 * 1024);
    EXPECT_LT(gigabytePeakKb - megabytePeakKb, 1024) << "the peak grows with the file";
  }
}

}  // namespace
}  // namespace vorna::test
