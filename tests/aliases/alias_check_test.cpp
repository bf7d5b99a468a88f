// The ALIASIN.LST check, end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checker_run.h"

namespace vorna::test {
namespace {

const std::string kMinusError =
    "ERROR: The minus, or dash (-) symbol may not appear as part of the list";
const std::string kMinusError2 = "       name in mailing lists.";

// A good set-up without NEWS.LST reports this before the alias check.
std::vector<std::string> beforeAliases() {
  return {std::string(kBanner), "", "Checking VORNA.CTL...", "No fatal errors found.", "",
          "NEWS.LST not found. This is not an error."};
}

std::vector<std::string> plus(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The good set-up with a few more files for the alias lines to name.
void writeSetup(const TempTree& tree) {
  writeGoodSetup(tree);
  tree.writeFile("DAXL/LIST.TXT", "members");
  tree.writeFile("DAXL/A-B.TXT", "members");
  tree.writeFile("DAXL/X=Y.TXT", "members");
  tree.writeFile("DAXL/HIDDEN.TXT", "members");
  tree.makeHidden("DAXL/HIDDEN.TXT");
  tree.makeDir("DAXL/LISTDIR");
  tree.makeDir("EMPTY");
}

// What the rest of a good set-up's run reports: its one X file and "Done".
const std::vector<std::string> kGoodRunEnd = {
    "Searching for *.X files...", "The following host was found:",
    "    gate  (in C:\\UUCP\\SPOOL\\X0001.X)", "", "Your host name \"gate\" was found.", "Done"};

// A run that passes the alias check and reaches the normal end.
void expectGoesOn(const CheckerRun& run, const std::vector<std::string>& phase,
                  const std::string& what) {
  std::vector<std::string> expected = plus(plus(beforeAliases(), phase), kGoodRunEnd);
  EXPECT_EQ(run.exitCode, 0) << what;
  EXPECT_EQ(run.console, consoleText(expected)) << what;
  EXPECT_EQ(run.log, logText(expected)) << what;
}

TEST(AliasCheck, AbsentFileIsNoError) {
  for (int variant = 0; variant < 3; ++variant) {
    TempTree tree;
    writeSetup(tree);
    if (variant == 1) { tree.writeFile("DAXL/ALIASIN.LST", "a-b=LIST.TXT\r\n"); tree.makeHidden("DAXL/ALIASIN.LST"); }
    if (variant == 2) tree.makeDir("DAXL/aliasin.lst");
    expectGoesOn(runChecker(tree), {"ALIASIN.LST not found. This is not an error."},
                 std::to_string(variant));
  }
}

// Lines that are no mailing-list line with "-" in its name.
TEST(AliasCheck, LinesThatPass) {
  const std::string lines[] = {
      "",
      "no equals sign at all - none",
      "list=LIST.TXT",
      "my-list=NOFILE.TXT",
      "list=A-B.TXT",
      "=LIST.TXT",
      "my-list=",
      "my-list= LIST.TXT",
      "my-list=HIDDEN.TXT",
      "my-list=LISTDIR",
      "my-list=C:\\EMPTY\\",
      "my-list=LIST.TXT=x",
      "my-list=LIST.TXT\nnext-line=LIST.TXT",
      "ok=LIST.TXT\x1a" "bad-one=LIST.TXT",
  };
  for (const std::string& line : lines) {
    TempTree tree;
    writeSetup(tree);
    tree.writeFile("DAXL/ALIASIN.LST", line + "\r\n");
    expectGoesOn(runChecker(tree), {"", "Checking ALIASIN.LST"}, line);
  }
}

// A mailing-list line (its file part names a normal file) whose name holds
// "-": the line as read, the two error lines, exit code 2.
TEST(AliasCheck, MinusInAListNameIsFatal) {
  const std::string lines[] = {
      "my-list=LIST.TXT",
      "my-list=list.txt",
      "-=C:\\DAXL\\LIST.TXT",
      " my-list =LIST.TXT",
      "a-b=x=y.txt",
      "a-b=*.TXT",
      "a-b=LISTDIR\\..\\LIST.TXT",
      "a-b=C:\\DAXL\\",
      "a-b=LIST.TXT   ",
      std::string("\t\x84-\0=LIST.TXT", 13),
  };
  for (const std::string& line : lines) {
    TempTree tree;
    writeSetup(tree);
    // Earlier lines that pass, and a later offending line that is never read.
    tree.writeFile("DAXL/ALIASIN.LST",
                   "first=LIST.TXT\r\nsecond-list=NOFILE\r\n" + line + "\r\nlast-one=LIST.TXT\r\n");
    std::vector<std::string> expected =
        plus(beforeAliases(), {"", "Checking ALIASIN.LST", line, kMinusError, kMinusError2});
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, 2) << line;
    EXPECT_EQ(run.console, consoleText(expected)) << line;
    EXPECT_EQ(run.log, logText(expected)) << line;
  }
}

TEST(AliasCheck, EmptyFileOnlyShowsTheHeading) {
  TempTree tree;
  writeSetup(tree);
  tree.writeFile("DAXL/aliasin.lst", "");
  expectGoesOn(runChecker(tree), {"", "Checking ALIASIN.LST"}, "empty");
}

}  // namespace
}  // namespace vorna::test
