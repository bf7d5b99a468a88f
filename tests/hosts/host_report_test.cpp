// The host report: host lines, the HOST match, the empty-file count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_setup.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;

// The three fixed lines that follow the error line. That first line holds the host name, so
// notFound() builds it and appends these.
const Lines kNotFound = {
    "       on your drive. The HOST name in your VORNA.CTL file must be",
    "       spelled exactly as it is in the .X files including case.",
    "       UPPERCASE is different than lowercase!",
};

// The name goes between the quotes as given, so notFound("") expects a pair of quotes with nothing
// inside. No "Done" follows these four lines, since the run ends there with exit code 2.
Lines notFound(const std::string& host) {
  Lines lines = {"ERROR: Your host name \"" + host + "\" was not found in any of the .X files"};
  lines.insert(lines.end(), kNotFound.begin(), kNotFound.end());
  return lines;
}

// A brace list of strings cannot take in a whole vector, so the cases that end in notFound() put
// their lines together here, in the order given.
Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The DOS path as the report prints it; the tests write the same file through the tree as
// "UUCP/SPOOL/" plus the name.
std::string spool(const std::string& name) { return "C:\\UUCP\\SPOOL\\" + name; }

// The whole of a good run, console and log alike.
TEST(HostReport, GoodRunEndsWithTheHostFound) {
  TempTree tree;
  writeGoodSetup(tree);
  const Lines expected = goodReportLines();
  CheckerRun run = runChecker(tree);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.console, consoleText(expected));
  EXPECT_EQ(run.log, logText(expected));
  EXPECT_FALSE(tree.exists("DAXL/vornachk.$$$"));
}

// One spool directory and the report it must give. The files are written in the order listed,
// which need not be the order reported: the first case writes X2.X before X1.X and still expects
// X1.X to be named.
struct ReportCase {
  std::string name;
  // The whole control file line, so that a case can also set the blanks around the name, as the
  // DYNAMIC one does.
  std::string hostLine;
  std::vector<std::pair<std::string, std::string>> files;  // in C:\UUCP\SPOOL
  int exitCode;
  // Ends with "Done" exactly where exitCode is 0; a host that is not found ends the run before
  // that line.
  Lines lines;  // after "Searching for *.X files..."
};

TEST(HostReport, Cases) {
  // Longer than the longest line the program reads, so "U n " before it meets no LF in time and
  // that file gives no host, yet is not counted as empty.
  const std::string longLine(40000, 'a');
  // The heading follows the number of X files, not of hosts listed: two files naming one host
  // still get the plural. The host is what follows the first blank after the line's second
  // character, so "U n gate " gives "gate " with its blank kept. "Ugxyz" has no such blank and
  // gives all from its third character, "xyz". "U" and "U n " leave no name and are passed over.
  const ReportCase cases[] = {
      {"same host twice: the first file named",
       "HOST: gate",
       {{"X2.X", "U b gate\r\n"}, {"X1.X", "U a gate\r\n"}},
       0,
       {std::string(kPlural), "    gate  (in " + spool("X1.X") + ")", "",
        "Your host name \"gate\" was found.", "Done"}},
      {"case and a trailing blank make other names",
       "HOST: Gate",
       {{"A.X", "U n gate\r\n"}, {"B.X", "U n Gate\r\n"}, {"C.X", "U n gate \r\n"},
        {"D.X", "U n GATE"}},
       0,
       {std::string(kPlural), "    gate  (in " + spool("A.X") + ")",
        "    Gate  (in " + spool("B.X") + ")", "    gate   (in " + spool("C.X") + ")",
        "    GATE  (in " + spool("D.X") + ")", "", "Your host name \"Gate\" was found.", "Done"}},
      {"HOST differing only in case is not found",
       "HOST: GATE",
       {{"A.X", "U n gate\r\n"}, {"E.X", ""}},
       2,
       joined({{std::string(kPlural), "    gate  (in " + spool("A.X") + ")", ""},
               notFound("GATE")})},
      {"an empty HOST is never found",
       "HOST:",
       {{"A.X", "U n gate"}},
       2,
       joined({{"The following host was found:", "    gate  (in " + spool("A.X") + ")", ""},
               notFound("")})},
      {"DYNAMIC honours any host",
       "HOST:   DYNAMIC ",
       {{"A.X", "U n gate"}, {"B.X", "\x1a"}},
       0,
       {std::string(kPlural), "    gate  (in " + spool("A.X") + ")", "",
        "Your host name is set to DYNAMIC which will honor any host name.", "",
        "ERROR: 1 files had Zero length!", "Done"}},
      {"empty and Ctrl-Z files are counted after the verdict",
       "HOST: gate",
       {{"A.X", ""}, {"B.X", "\x1aU n other"}, {"C.X", "U n gate"}},
       0,
       {std::string(kPlural), "    gate  (in " + spool("C.X") + ")", "",
        "Your host name \"gate\" was found.", "", "ERROR: 2 files had Zero length!", "Done"}},
      {"no U line anywhere: None., no HOST check",
       "HOST: gate",
       {{"A.X", "C rmail x\r\nU n gate\r\n"}, {"B.X", "u n gate"}, {"C.X", "U"},
        {"D.X", "U n "}, {"E.X", ""}},
       0,
       {std::string(kPlural), "None.", "", "ERROR: 1 files had Zero length!", "Done"}},
      {"the first line up to its first LF",
       "HOST: gate",
       {{"A.X", "U n gate\nC rmail x\r\n"}, {"B.X", "Ugxyz\r\n"}, {"C.X", "\nU n q"}},
       0,
       {std::string(kPlural), "    gate  (in " + spool("A.X") + ")",
        "    xyz  (in " + spool("B.X") + ")", "", "Your host name \"gate\" was found.", "Done"}},
      {"bytes pass unchanged",
       "HOST: g\xe9t\x01",
       {{"A.X", "U n g\xe9t\x01\r\n"}},
       0,
       {"The following host was found:", "    g\xe9t\x01  (in " + spool("A.X") + ")", "",
        "Your host name \"g\xe9t\x01\" was found.", "Done"}},
      {"a first line past the line limit: passed over unless an LF comes first",
       "HOST: gate",
       {{"A.X", "U n " + longLine}, {"B.X", "U n gate\n" + longLine}},
       0,
       {std::string(kPlural), "    gate  (in " + spool("B.X") + ")", "",
        "Your host name \"gate\" was found.", "Done"}},
      {"not found, with empty files: the count line is not reached",
       "HOST: other",
       {{"A.X", ""}, {"B.X", "U n gate"}},
       2,
       joined({{std::string(kPlural), "    gate  (in " + spool("B.X") + ")", ""},
               notFound("other")})},
  };
  for (const ReportCase& c : cases) {
    TempTree tree;
    // With false the set-up adds no X file of its own, so the spool directory holds only the files
    // of the case.
    writeHostSetup(tree, c.hostLine, false);
    for (const auto& [name, bytes] : c.files) tree.writeFile("UUCP/SPOOL/" + name, bytes);
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    Lines expected = joined({{std::string(kSearching)}, c.lines});
    EXPECT_EQ(searchLines(run), expected) << c.name;
    // Stops the test when there is no log, as the next line dereferences it.
    ASSERT_TRUE(run.log) << c.name;
    // Only the end is compared, because the log also holds what the run wrote before the search.
    EXPECT_TRUE(run.log->ends_with(logText(expected))) << c.name;
  }
}

// Nineteen distinct hosts are all listed; a twentieth ends the report
// without a word, and the run still says "Done".
TEST(HostReport, NineteenHostsAtMost) {
  for (int hosts : {19, 20}) {
    TempTree tree;
    // No file names this host, so a report that reaches its verdict must end with exit code 2.
    // Exit code 0 with twenty hosts thus shows that the verdict was skipped.
    writeHostSetup(tree, "HOST: nowhere", false);
    Lines expected = {std::string(kSearching), std::string(kPlural)};
    for (int i = 1; i <= hosts; ++i) {
      // Counting from 101 keeps the names equally long, so they sort as the numbers do: h1 is in
      // X101.X and h20 in X120.X, the last of the hosts to be met.
      std::string name = "X" + std::to_string(100 + i) + ".X";
      tree.writeFile("UUCP/SPOOL/" + name, "U n h" + std::to_string(i) + "\r\n");
      if (i <= 19) expected.push_back("    h" + std::to_string(i) + "  (in " + spool(name) + ")");
    }
    tree.writeFile("UUCP/SPOOL/X999.X", "");  // would be counted if the report went on
    if (hosts == 19) {
      expected.push_back("");
      Lines error = notFound("nowhere");
      expected.insert(expected.end(), error.begin(), error.end());
    } else {
      // Neither a blank line, a verdict nor the count of empty files comes between the nineteenth
      // host and "Done".
      expected.push_back("Done");
    }
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, hosts == 19 ? 2 : 0) << hosts;
    EXPECT_EQ(searchLines(run), expected) << hosts;
    ASSERT_TRUE(run.log) << hosts;
    EXPECT_TRUE(run.log->ends_with(logText(expected))) << hosts;
  }
}

}  // namespace
}  // namespace vorna::test
