// The message-board cross-check, end to end: NEWS.LST and CONFIG.CTL presence,
// the format line, the BOARD: and TOPIC BOARD: look-ups and the NEWS.LST walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards/config_records.h"
#include "support/checker_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

const std::string kNoNews = "NEWS.LST not found. This is not an error.";
const std::string kNoAliases = "ALIASIN.LST not found. This is not an error.";
const std::string kNoConfig =
    "WARNING: CONFIG.CTL is not found. NEWS.LST can not be checked without it.";
const std::string kCheckingNews = "Checking NEWS.LST";

std::string formatLine(std::string_view version) {
  return "Reading message board names from CONFIG.CTL file which is DAXL " +
         std::string(version) + " format.";
}

std::string notSetUp(std::string_view name, std::string_view description) {
  return "ERROR: \"" + std::string(name) + "\" is not setup in ZUBRA for (" +
         std::string(description) + ")";
}

std::vector<std::string> flagWarning(std::string_view board) {
  std::vector<std::string> lines = {"Message board: " + std::string(board)};
  for (std::string& line : flagWarningLines()) lines.push_back(std::move(line));
  return lines;
}

// Everything a good set-up reports before this phase, and the phase's own
// opening empty line.
std::vector<std::string> beforeBoards() {
  return {std::string(kBanner), "", "Checking VORNA.CTL...", "No fatal errors found.", ""};
}

std::vector<std::string> plus(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The good set-up's VORNA.CTL with its BOARD: line replaced and more lines added.
void writeControlFile(const TempTree& tree, std::string_view boardLine,
                      const std::vector<std::string>& extra = {}) {
  std::vector<std::string> lines = goodControlLines();
  for (std::string& line : lines) {
    if (line == "BOARD: GENERAL") line = boardLine;
  }
  lines.insert(lines.end(), extra.begin(), extra.end());
  tree.writeFile("DAXL/VORNA.CTL", dosText(lines));
}

// What the rest of a good set-up's run reports: its one X file and "Done".
const std::vector<std::string> kGoodRunEnd = {
    "Searching for *.X files...", "The following host was found:",
    "    gate  (in C:\\UUCP\\SPOOL\\X0001.X)", "", "Your host name \"gate\" was found.", "Done"};

// A run that goes on past this phase to the normal end: everything it
// reported, byte for byte, and exit code 0.
void expectRunGoesOn(const CheckerRun& run, const std::vector<std::string>& phase,
                     const std::string& what = "") {
  std::vector<std::string> expected = plus(plus(beforeBoards(), phase), {kNoAliases});
  expected = plus(expected, kGoodRunEnd);
  EXPECT_EQ(run.exitCode, 0) << what;
  EXPECT_EQ(run.console, consoleText(expected)) << what;
  EXPECT_EQ(run.log, logText(expected)) << what;
}

// A run that ends in this phase: everything it reported, byte for byte.
void expectRunEnds(const CheckerRun& run, int exitCode, const std::vector<std::string>& phase,
                   const std::string& what = "") {
  std::vector<std::string> expected = plus(beforeBoards(), phase);
  EXPECT_EQ(run.exitCode, exitCode) << what;
  EXPECT_EQ(run.console, consoleText(expected)) << what;
  EXPECT_EQ(run.log, logText(expected)) << what;
}

const std::string kGoodConfig = versionRecord(1, 2) + boardRecord("GENERAL");

TEST(BoardCrossCheck, WithoutNewsListNothingIsLookedUp) {
  // BOARD: names a board no CONFIG.CTL has, and CONFIG.CTL is absent or
  // unreadable: without a (visible) NEWS.LST none of it matters.
  for (int variant = 0; variant < 4; ++variant) {
    TempTree tree;
    writeGoodSetup(tree);
    writeControlFile(tree, "BOARD: NOSUCH");
    if (variant == 1) tree.writeFile("DAXL/CONFIG.CTL", bytes({0x0A, 0x05}));
    if (variant == 2) { tree.writeFile("DAXL/NEWS.LST", "NOSUCH.x\r\n"); tree.makeHidden("DAXL/NEWS.LST"); }
    if (variant == 3) tree.makeDir("DAXL/NEWS.LST");
    expectRunGoesOn(runChecker(tree), {kNoNews}, std::to_string(variant));
  }
}

TEST(BoardCrossCheck, NewsListWithoutConfigFileIsFatal) {
  for (int variant = 0; variant < 3; ++variant) {
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/news.lst", "GENERAL.chat\r\n");
    if (variant == 1) { tree.writeFile("DAXL/CONFIG.CTL", kGoodConfig); tree.makeHidden("DAXL/CONFIG.CTL"); }
    if (variant == 2) tree.makeDir("DAXL/CONFIG.CTL");
    expectRunEnds(runChecker(tree), 2, {kNoConfig}, std::to_string(variant));
  }
}

TEST(BoardCrossCheck, GoodBoardsReportOnlyTheFormatLine) {
  TempTree tree;
  writeGoodSetup(tree);
  writeControlFile(tree, "BOARD:   GENERAL  ", {"TOPIC BOARD: Topics"});
  tree.writeFile("DAXL/NEWS.LST", "GENERAL.chat\r\nTopics.misc.x\r\nno point here\r\n\r\n");
  tree.writeFile("DAXL/config.ctl", versionRecord(3, 105) + boardRecord("GENERAL") +
                                        record(0x05, "passed over") + boardRecord("Topics"));
  expectRunGoesOn(runChecker(tree), {formatLine("3.105"), "", kCheckingNews});
}

// The look-ups of the VORNA.CTL values and of every NEWS.LST line.
TEST(BoardCrossCheck, BoardsNotSetUp) {
  struct Case {
    std::string what;
    std::string boardLine;
    std::vector<std::string> extraControl;
    std::string news;
    std::vector<std::string> phase;  // after the format line and its empty line
  };
  const std::string board = "BOARD: option in VORNA.CTL";
  const std::string topic = "TOPIC BOARD: option in VORNA.CTL";
  const Case cases[] = {
      {"letter case counts", "BOARD: general", {}, "",
       {notSetUp("general", board), "", kCheckingNews}},
      {"both missing: one empty line", "BOARD: NEWS", {"TOPIC BOARD: Old", "TOPIC BOARD: Lost"}, "",
       {notSetUp("NEWS", board), notSetUp("Lost", topic), "", kCheckingNews}},
      {"topic missing only", "BOARD: GENERAL", {"TOPIC BOARD: Lost"}, "",
       {notSetUp("Lost", topic), "", kCheckingNews}},
      {"an empty TOPIC BOARD: value is not looked up", "BOARD: GENERAL", {"TOPIC BOARD:   "}, "",
       {kCheckingNews}},
      {"17 characters never match", "BOARD: GENERALGENERALGEN", {}, "",
       {notSetUp("GENERALGENERALGEN", board), "", kCheckingNews}},
      {"news lines, each taken whole", "BOARD: GENERAL", {},
       "comp.lang.c\r\n.starts with a point\r\n  GENERAL.indented\r\n;GENERAL.x\r\n"
       "GENERAL.fine\r\ncomp.again\r\ncomp.and again\r\n",
       {kCheckingNews, notSetUp("comp", "comp.lang.c"), notSetUp("", ".starts with a point"),
        notSetUp("  GENERAL", "  GENERAL.indented"), notSetUp(";GENERAL", ";GENERAL.x"),
        notSetUp("comp", "comp.again"), notSetUp("comp", "comp.and again")}},
      {"a lone LF stays in the line, and Ctrl-Z ends the text", "BOARD: GENERAL", {},
       "alt.a\nGENERAL.b\nmore\r\nx.y\x1a" "after.z\r\n",
       {kCheckingNews, notSetUp("alt", "alt.a\nGENERAL.b\nmore"), notSetUp("x", "x.y")}},
      {"bytes pass unchanged", "BOARD: GENERAL", {},
       std::string("b\x84rse\0\t.x\r\n", 11),
       {kCheckingNews, notSetUp(std::string("b\x84rse\0\t", 7), std::string("b\x84rse\0\t.x", 9))}},
  };
  for (const Case& c : cases) {
    TempTree tree;
    writeGoodSetup(tree);
    writeControlFile(tree, c.boardLine, c.extraControl);
    tree.writeFile("DAXL/NEWS.LST", c.news);
    tree.writeFile("DAXL/CONFIG.CTL", kGoodConfig);
    expectRunGoesOn(runChecker(tree), plus({formatLine("1.2"), ""}, c.phase), c.what);
  }
}

// Every look-up of a board with A3 or A4 flags ends the run there.
TEST(BoardCrossCheck, AuthorizationFlagsAreFatal) {
  struct Case {
    std::string what;
    std::string config;
    std::vector<std::string> extraControl;
    std::string news;
    std::vector<std::string> phase;  // after the format line and its empty line
  };
  const std::string general = boardRecord("GENERAL");
  const Case cases[] = {
      {"A3 set on the BOARD: board", versionRecord(1, 2) + boardRecord("GENERAL", '-', 0), {}, "",
       flagWarning("GENERAL")},
      {"A4 set on the BOARD: board", versionRecord(1, 2) + boardRecord("GENERAL", 0, 1), {}, "",
       flagWarning("GENERAL")},
      {"a record too short for flags counts as flags set",
       versionRecord(1, 2) + shortBoardRecord("GENERAL", 21), {}, "", flagWarning("GENERAL")},
      {"missing BOARD:, flagged TOPIC BOARD: (no empty line)",
       versionRecord(1, 2) + boardRecord("GENERALX") + boardRecord("Topics", 'A', 'B'),
       {"TOPIC BOARD: Topics"}, "",
       plus({notSetUp("GENERAL", "BOARD: option in VORNA.CTL")}, flagWarning("Topics"))},
      {"flagged NEWS.LST board: later lines are not read",
       versionRecord(1, 2) + general + boardRecord("alt", 0, 'x'), {},
       "GENERAL.ok\r\nmissing.one\r\nalt.flagged\r\nmissing.never\r\n",
       plus({kCheckingNews, notSetUp("missing", "missing.one")}, flagWarning("alt"))},
  };
  for (const Case& c : cases) {
    TempTree tree;
    writeGoodSetup(tree);
    writeControlFile(tree, "BOARD: GENERAL", c.extraControl);
    tree.writeFile("DAXL/NEWS.LST", c.news);
    tree.writeFile("DAXL/ALIASIN.LST", "a-b=VORNA.CTL\r\n");  // would be fatal, never reached
    tree.writeFile("DAXL/CONFIG.CTL", c.config);
    expectRunEnds(runChecker(tree), 2, plus({formatLine("1.2"), ""}, c.phase), c.what);
  }
}

TEST(BoardCrossCheck, OnlyTheFirstBoardOfANameCounts) {
  TempTree tree;
  writeGoodSetup(tree);
  tree.writeFile("DAXL/NEWS.LST", "GENERAL.x\r\n");
  tree.writeFile("DAXL/CONFIG.CTL", boardRecord("GENERAL") + boardRecord("GENERAL", '-', '-'));
  expectRunGoesOn(runChecker(tree), {formatLine("0"), "", kCheckingNews});
}

// A file of 4 bytes or less is not read, not even the whole record it holds;
// one with records but no version record shows version 0; a blank board
// name matches a leading point.
TEST(BoardCrossCheck, EmptyTablesAndVersionZero) {
  struct Case {
    std::string what;
    std::string config;
    std::string version;
    std::vector<std::string> phase;
  };
  const Case cases[] = {
      {"4 bytes", versionRecord(1, 1, 1), "0",
       {notSetUp("GENERAL", "BOARD: option in VORNA.CTL"), "", kCheckingNews,
        notSetUp("", ".x")}},
      {"empty file", "", "0",
       {notSetUp("GENERAL", "BOARD: option in VORNA.CTL"), "", kCheckingNews,
        notSetUp("", ".x")}},
      {"blank board name, no version", boardRecord("GENERAL") + boardRecord("    "), "0",
       {kCheckingNews}},
      {"garbage after the boards", boardRecord("GENERAL") + boardRecord("") + versionRecord(0, 5) +
                                       bytes({0x0A, 0xFF}),
       ".5", {kCheckingNews}},
  };
  for (const Case& c : cases) {
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/NEWS.LST", ".x\r\n");
    tree.writeFile("DAXL/CONFIG.CTL", c.config);
    expectRunGoesOn(runChecker(tree), plus({formatLine(c.version), ""}, c.phase), c.what);
  }
}

// The VORNA.CTL scan takes one key per line, so keys typed ahead reach the
// CONFIG.CTL reader's polls, one per record: Esc there ends with exit code 0.
TEST(BoardCrossCheck, EscWhileConfigFileIsReadAborts) {
  const std::string ahead(goodControlLines().size(), 'x');
  const std::string threeRecords = versionRecord(1, 2) + boardRecord("GENERAL") + boardRecord("B");
  {
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/NEWS.LST", "GENERAL.x\r\n");
    tree.writeFile("DAXL/CONFIG.CTL", threeRecords);
    expectRunEnds(runChecker(tree, {.keys = ahead + "\x1b"}), 0, {"Abort"}, "first record");
    expectRunEnds(runChecker(tree, {.keys = ahead + "xx\x1b"}), 0, {"Abort"}, "third record");
    // Keys left over after the last record are never read.
    expectRunGoesOn(runChecker(tree, {.keys = ahead + "xxx\x1b"}),
                    {formatLine("1.2"), "", kCheckingNews}, "after the records");
  }
  {
    // No record is read from a 4-byte file, so nothing polls.
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/NEWS.LST", "");
    tree.writeFile("DAXL/CONFIG.CTL", versionRecord(1, 1, 1));
    expectRunGoesOn(runChecker(tree, {.keys = ahead + "\x1b"}),
                    {formatLine("0"), "", notSetUp("GENERAL", "BOARD: option in VORNA.CTL"), "",
                     kCheckingNews},
                    "no records");
  }
}

}  // namespace
}  // namespace vorna::test
