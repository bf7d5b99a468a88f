// The progress line of a long drive listing: on a terminal, once the listing
// has run for a second, one line on standard error rewritten in place with
// the drive and the directories and files walked, erased before the next
// report line; never in the log, a pipe or a file. The listing is made long
// by a build of the program whose directory and image reads are slowed down.
// POSIX only: pseudo-terminals, and images made by a shell's tools.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "support/checker_run.h"
#include "support/pty_run.h"
#include "support/run_program.h"
#include "support/source_files.h"

namespace vorna::test {
namespace {

constexpr int kDepth = 30;
constexpr std::string_view kSearching = "Searching for *.X files...\r\n";
constexpr std::string_view kNextLine = "The following hosts were found:";

// The spool-listing board, its X files found by the listing, with a chain of
// directories below C:\DEEP, each holding one file, that only one thread at
// a time can walk.
void buildDeepBoard(const TempTree& tree) {
  writeExample(tree, "spool-listing");
  std::string path = "DEEP";
  for (int i = 0; i < kDepth; ++i) {
    tree.makeDir(path);
    tree.writeFile(path + "/F.TXT", "f");
    path += "/D";
  }
}

struct Shown {
  std::size_t lines = 0;
  std::string error;  // empty when the screen holds the progress as it should
};

// What the terminal got between the search's line and the next report line:
// nothing but the progress line, each time whole from its start, its counts
// never going back, and at the end blanks over it and the cursor back at the
// start of the line.
Shown progressBetweenReportLines(const std::string& screen) {
  Shown shown;
  std::size_t start = screen.find(kSearching);
  std::size_t end = screen.find(kNextLine);
  if (start == std::string::npos || end == std::string::npos || end < start) {
    shown.error = "the report lines around the listing are missing";
    return shown;
  }
  std::string part = screen.substr(start + kSearching.size(), end - start - kSearching.size());
  static const std::regex kLine(
      "\\rvornachk: listing drive C:, ([0-9]+) directories and ([0-9]+) files so far");
  unsigned long directories = 0, files = 0;
  std::size_t lastLength = 0;
  std::smatch match;
  std::string rest = part;
  while (std::regex_search(rest, match, kLine, std::regex_constants::match_continuous)) {
    unsigned long d = std::stoul(match[1]), f = std::stoul(match[2]);
    if (d < directories || f < files) shown.error = "a count went back";
    directories = d;
    files = f;
    lastLength = std::size_t(match.length(0)) - 1;
    ++shown.lines;
    rest = match.suffix();
  }
  if (shown.lines == 0) {
    if (shown.error.empty()) shown.error = "no progress line in " + testing::PrintToString(part);
    return shown;
  }
  if (rest != "\r" + std::string(lastLength, ' ') + "\r")
    shown.error = "not erased as it should be: " + testing::PrintToString(rest);
  // The last line is at most a tenth of a second old when the walk ends, so
  // it has counted most of the chain.
  if (directories < kDepth / 2 || files < kDepth / 2) shown.error = "counts short of the tree";
  if (directories > kDepth + 10 || files > kDepth + 20) shown.error = "counts beyond the tree";
  return shown;
}

class ListingProgress : public ::testing::Test {
 protected:
  // The run on a terminal with the slowed program; `seconds` its wall time.
  TerminalRun runSlowly(const TempTree& tree, const TerminalRunOptions& given, double& seconds) {
    TerminalRunOptions options = given;
    options.binary = VORNACHK_SLOW_LISTING_BINARY;
    auto started = std::chrono::steady_clock::now();
    TerminalRun run = runOnTerminal(tree, options);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return run;
  }

  void expectProgressShown(const TerminalRun& run, double seconds, const CheckerRun& plain) {
    EXPECT_EQ(run.exitCode, 0);
    Shown shown = progressBetweenReportLines(run.screen);
    EXPECT_EQ(shown.error, "");
    // At most ten lines a second, and none in the first second.
    EXPECT_LE(double(shown.lines), (seconds - 1) * 10 + 1);
    EXPECT_EQ(run.log, plain.log);
  }

  void SetUp() override { buildDeepBoard(tree_); }

  TempTree tree_;
};

TEST_F(ListingProgress, ShowsOnATerminalWhileAHostFolderIsListed) {
  CheckerRun plain = runChecker(tree_);
  ASSERT_EQ(plain.exitCode, 0);
  double seconds = 0;
  TerminalRun run = runSlowly(tree_, {}, seconds);
  expectProgressShown(run, seconds, plain);
}

TEST_F(ListingProgress, ShowsOnATerminalWhileAnImageIsListed) {
  TempTree place;
  place.makeDir("run");
  std::string image = place.path("bbs.img");
  int made = runProgram({(sourceRoot() / "tools" / "make-fat-image").string(), tree_.root(), image});
  if (made == 3) GTEST_SKIP() << "a FAT tool is missing";
  ASSERT_EQ(made, 0);
  std::vector<std::pair<std::string, std::string>> env = {{"VORNACHK_DRIVE_C", image},
                                                          {"VORNACHK_CWD", "C:\\DAXL"}};
  CheckerRun plain = runChecker(place, {.cwd = "run", .mapDriveC = false, .env = env});
  ASSERT_EQ(plain.exitCode, 0);
  double seconds = 0;
  TerminalRun run = runSlowly(place, {.cwd = "run", .mapDriveC = false, .env = env}, seconds);
  expectProgressShown(run, seconds, plain);
}

// A pipe or a file never gets it: the same slow listing says nothing.
TEST_F(ListingProgress, NeverReachesAPipeOrAFile) {
  CheckerRun plain = runChecker(tree_);
  CheckerRun piped = runChecker(tree_, {.binary = VORNACHK_SLOW_LISTING_BINARY});
  EXPECT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.errors, "");
  EXPECT_EQ(piped.console, plain.console);
  EXPECT_EQ(piped.log, plain.log);
}

}  // namespace
}  // namespace vorna::test
