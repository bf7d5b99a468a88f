// Reading VORNA.CTL: line ends, Ctrl-Z, long lines, key recognition and the
// Esc poll after every line, run through the whole program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "ctl/scan_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

const std::vector<std::string> kEveryKeyMissing = everyKeyMissing();

std::vector<std::string> withoutComment() {
  std::vector<std::string> lines = goodControlLines();
  lines.erase(lines.begin());
  return lines;
}

std::string joined(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

CheckerRun runWith(std::string_view controlText, std::string keys = {}) {
  TempTree tree;
  writeGoodSetup(tree);
  tree.writeFile("DAXL/VORNA.CTL", controlText);
  return runChecker(tree, {.keys = keys});
}

TEST(ControlScan, NothingReadBeforeTheEnd) {
  for (std::string text : {std::string(), std::string("\x1a") + dosText(goodControlLines()),
                           dosText({"; only", "; comments"})}) {
    SCOPED_TRACE(text.substr(0, 10));
    expectScanEnded(runWith(text), kEveryKeyMissing, 2);
  }
}

TEST(ControlScan, TextAfterCtrlZIsNeverRead) {
  std::string text = dosText(goodControlLines()) + "\x1a" + "HOST: Dynamic\r\nHOST: x\r\n";
  expectScanPassed(runWith(text));
}

TEST(ControlScan, LineEnds) {
  // CR alone ends a line, and the last line needs no line end.
  std::string crOnly = joined(goodControlLines(), "\r");
  expectScanPassed(runWith(crOnly.substr(0, crOnly.size() - 1)));
  // A lone LF is part of the line: the whole file is one UUCICO: line.
  std::vector<std::string> lfOnly(kEveryKeyMissing.begin() + 1, kEveryKeyMissing.end());
  expectScanEnded(runWith(joined(withoutComment(), "\n")), lfOnly, 2);
}

// A line longer than 32,750 bytes is cut there and the rest of it, up to its
// line end, is skipped: it never reads as a line of its own.
TEST(ControlScan, OverlongLineIsCut) {
  std::string longLine = std::string(32750, 'A') + "MAIL LOG: BAD" + std::string(7000, 'B');
  expectScanPassed(runWith(longLine + "\r\n" + dosText(goodControlLines())));

  std::string failing = "MAIL LOG: " + std::string(39990, 'y');
  CheckerRun run = runWith(dosText({failing, "HOST: x"}));
  expectScanEnded(run, {failing.substr(0, 32750),
                        "ERROR: Only 'ON' and 'OFF' are valid for this option."}, 2);
}

TEST(ControlScan, KeysInLowerCaseAfterBlanks) {
  std::vector<std::string> lines = withoutComment();
  for (std::string& line : lines) {
    std::size_t colon = line.find(':');
    std::transform(line.begin(), line.begin() + colon, line.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    line.insert(0, "   ");
  }
  expectScanPassed(runWith(dosText(lines)));
}

// Each HOST: line is counted and checked.
TEST(ControlScan, TwoHostLines) {
  expectScanEnded(runWith(dosText(withLine("HOST:", {"HOST: gate", "HOST: gate"}))),
                  {requiredKeyRepeated("HOST:"), "", std::string(kPleaseCorrect)}, 2);
  expectScanEnded(runWith(dosText(withLine("HOST:", {"HOST: gate", " HOST: Dynamic"}))),
                  {" HOST: Dynamic", "ERROR: Dynamic host name is not UPPERCASE."}, 2);
}

// A comment is not checked, even when a known key follows its ";".
TEST(ControlScan, CommentHidesAKey) {
  expectScanPassed(runWith(dosText(withLine("HOST:", {";HOST: Dynamic", "HOST: gate"}))));
}

// HOST: is kept without its blanks and UUCPIN: as written with one "\" at
// its end; the host search then finds the X file through them.
TEST(ControlScan, KeptValuesReachTheHostSearch) {
  const std::pair<std::string, std::string> cases[] = {
      {"UUCPIN: C:\\UUCP\\SPOOL  ", "C:\\UUCP\\SPOOL  \\X0001.X"},
      {"UUCPIN:  c:\\uucp\\spool\\", "c:\\uucp\\spool\\X0001.X"},
  };
  for (const auto& [uucpIn, xFile] : cases) {
    SCOPED_TRACE(uucpIn);
    // Last among the directory keys, so that a trailing "\" is judged by
    // the directory ENCLOSURE: found.
    std::vector<std::string> lines = replaceLine(withLine("UUCPIN:", {}), "ENCLOSURE:",
                                                 {"ENCLOSURE: C:\\VORNA\\ENCL", uucpIn});
    lines = replaceLine(lines, "HOST:", {"HOST:   gate  "});
    std::vector<std::string> expected = scanOutput({
        "No fatal errors found.", "", "NEWS.LST not found. This is not an error.",
        "ALIASIN.LST not found. This is not an error.", "Searching for *.X files...",
        "The following host was found:", "    gate  (in " + xFile + ")", "",
        "Your host name \"gate\" was found.", "Done"});
    CheckerRun run = runWith(dosText(lines));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.console, consoleText(expected));
    EXPECT_EQ(run.log, logText(expected));
  }
}

struct KeyPress {
  const char* what;
  std::string keys;
  std::vector<std::string> controlLines;
  std::vector<std::string> output;  // after "Checking VORNA.CTL..."
  int exitCode;
};

// The keyboard is polled once after every line, whatever the line held, and
// each poll takes one key; only Esc ends the run.
TEST(ControlScan, EscapeAbortsBetweenLines) {
  const std::string kBad = "MAIL LOG: bad";
  const std::string kBadMessage(kNotSwitch);
  const KeyPress cases[] = {
      {"Esc", "\x1b", goodControlLines(), {"Abort"}, 1},
      {"Esc after a comment, a line without colon, an unknown key", "abc\x1b",
       {"; c", "no colon", "FOO: bar", "", kBad}, {"Abort"}, 1},
      {"one key per poll", "abcd\x1b", {"; c", "no colon", "FOO: bar", "", kBad},
       {kBad, kBadMessage}, 2},
      {"a failing first line comes before the poll", "\x1b", {kBad}, {kBad, kBadMessage}, 2},
      {"cursor key", "\x1b[A", {kBad}, {kBad, kBadMessage}, 2},
  };
  for (const KeyPress& c : cases) {
    SCOPED_TRACE(c.what);
    expectScanEnded(runWith(dosText(c.controlLines), c.keys), c.output, c.exitCode);
  }
  expectScanPassed(runWith(dosText(goodControlLines()), "\x1b[A\x1bOP"));
}

}  // namespace
}  // namespace vorna::test
