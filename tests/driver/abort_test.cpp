// Esc through the whole program: keys typed before the start wait for the
// polls after the VORNA.CTL lines, one key per poll, and no later phase
// without polls ever reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checker_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kBad = "MAIL LOG: bad";

// `aliases`, when not empty, becomes ALIASIN.LST.
CheckerRun runWithKeys(const Lines& controlLines, const std::string& keys,
                       const Lines& aliases = {}) {
  TempTree tree;
  writeGoodSetup(tree);
  tree.writeFile("DAXL/VORNA.CTL", dosText(controlLines));
  if (!aliases.empty()) tree.writeFile("DAXL/ALIASIN.LST", dosText(aliases));
  return runChecker(tree, {.keys = keys});
}

TEST(Abort, EscWaitsForThePollAfterItsLine) {
  // 650 keys that are not Esc, some of them cursor and function keys, more
  // than one read of the keyboard takes, then Esc: the 651st poll aborts.
  std::string keys(500, 'x');
  for (int i = 0; i < 100; ++i) keys += "\x1b[A";
  for (int i = 0; i < 50; ++i) keys += "\x1bOP";
  keys += "\x1b";
  for (std::size_t badLine : {651u, 652u}) {
    Lines control(700, "; comment");
    control[badLine - 1] = kBad;
    CheckerRun run = runWithKeys(control, keys);
    Lines expected = {std::string(kBanner), "", std::string(kChecking)};
    if (badLine == 651) {
      expected.insert(expected.end(), {kBad, std::string(kNotSwitch)});  // the line comes before its poll
      EXPECT_EQ(run.exitCode, 2);
    } else {
      expected.push_back("Abort");
      EXPECT_EQ(run.exitCode, 1);
    }
    EXPECT_EQ(run.console, consoleText(expected)) << badLine;
    EXPECT_EQ(run.log, logText(expected)) << badLine;
  }
}

TEST(Abort, KeysLeftAfterTheScanAreNeverRead) {
  const Lines control = goodControlLines();
  // One key per line is swallowed; an Esc after them waits in vain, as no
  // later phase polls the keyboard: not the ALIASIN.LST check, nor the host
  // search and report.
  CheckerRun run = runWithKeys(control, std::string(control.size(), 'x') + "\x1b",
                               {"one=VORNA.CTL", "two=USERLOG.BBS", "three"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.console.find("\nChecking ALIASIN.LST\n"), std::string::npos);
  ASSERT_GE(run.console.size(), 5u);
  EXPECT_EQ(run.console.substr(run.console.size() - 5), "Done\n");
  EXPECT_EQ(run.console.find("Abort"), std::string::npos);

  CheckerRun early = runWithKeys(control, std::string(control.size() - 1, 'x') + "\x1b");
  EXPECT_EQ(early.exitCode, 1);
  EXPECT_EQ(early.console, consoleText({kBanner, "", kChecking, "Abort"}));
  EXPECT_EQ(early.log, logText({kBanner, "", kChecking, "Abort"}));
}

}  // namespace
}  // namespace vorna::test
