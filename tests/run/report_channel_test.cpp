// The report channel end to end: vornachk.log is the console's lines with
// CR LF, replaced by every run, left alone when it may not be written, and
// never written into a standard descriptor that was closed at the start.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/checker_run.h"
#include "support/long_report.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using namespace std::literals;
using Lines = std::vector<std::string>;


TEST(ReportChannel, LogHoldsEachLineWithCrLfAndEndsWithTheFinalLine) {
  struct Case {
    const char* what;
    std::string controlText;  // empty: no VORNA.CTL
    std::vector<std::pair<std::string, std::string>> files;
    std::string log;
    int exitCode;
  };
  const std::string echoed = "  mail log:\tmaybe \xe9\0\xff  "s;
  const Case cases[] = {
      {"no VORNA.CTL", "", {},
       "* VornaCHK 0.3c *  VORNA parameter validation tool\r\n"
       "\r\n"
       "ERROR: VORNA.CTL not found.\r\n"
       "\r\n"
       "       You should use VORNA.CTL for your main VORNA control file.\r\n",
       1},
      {"VORNA.CFG beside it", "; c\r\n", {{"DAXL/VORNA.CFG", "old"}},
       "* VornaCHK 0.3c *  VORNA parameter validation tool\r\n"
       "\r\n"
       "ERROR: Both VORNA.CTL and VORNA.CFG file are found. Erase VORNA.CFG\r\n",
       2},
      {"an echoed line keeps every byte", echoed + "\r\nHOST: gate\r\n", {},
       "* VornaCHK 0.3c *  VORNA parameter validation tool\r\n"
       "\r\n"
       "Checking VORNA.CTL...\r\n" +
           echoed + "\r\n" + "ERROR: Only 'ON' and 'OFF' are valid for this option.\r\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.makeDir("DAXL");
    if (!c.controlText.empty()) tree.writeFile("DAXL/VORNA.CTL", c.controlText);
    for (const auto& [path, bytes] : c.files) tree.writeFile(path, bytes);
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, c.exitCode);
    ASSERT_TRUE(run.log);
    EXPECT_EQ(*run.log, c.log);
    // The console got the same lines, each ended by LF alone.
    std::string console = c.log;
    for (std::size_t at; (at = console.find("\r\n")) != std::string::npos;) console.erase(at, 1);
    EXPECT_EQ(run.console, console);
  }
}

TEST(ReportChannel, EveryRunReplacesTheLog) {
  TempTree tree;
  tree.makeDir("DAXL");
  tree.writeFile("DAXL/vornachk.log", std::string(200000, 'o') + "\r\nold line\r\n");
  CheckerRun help = runChecker(tree, {.args = {"?"}});
  ASSERT_TRUE(help.log);
  EXPECT_EQ(help.exitCode, 0);
  std::string console;
  for (char c : help.console) console += c == '\n' ? "\r\n" : std::string(1, c);
  EXPECT_EQ(*help.log, console);
  EXPECT_EQ(help.log->substr(help.log->size() - 8), "setup.\r\n");

  CheckerRun second = runChecker(tree);
  EXPECT_EQ(second.log, logText(noControlFileLines()));
}

struct Unwritable {
  const char* what;
  void (*make)(const TempTree& tree);
  const char* logPath;  // what the program must leave as it was
};

void readOnlyByMode(const TempTree& tree) {
  tree.writeFile("DAXL/vornachk.log", "kept\r\n");
  tree.setMode("DAXL/vornachk.log", 0444);
}
void readOnlyByTextAttribute(const TempTree& tree) {
  tree.writeFile("DAXL/vornachk.log", "kept\r\n");
  tree.setDosAttrib("DAXL/vornachk.log", "0x1");
}
void readOnlyByBinaryAttribute(const TempTree& tree) {
  tree.writeFile("DAXL/vornachk.log", "kept\r\n");
  tree.setDosAttrib("DAXL/vornachk.log",
                    "\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x21\x00\x00\x00"s);
}
void linkToAFile(const TempTree& tree) {
  tree.writeFile("ELSEWHERE/target.txt", "kept\r\n");
  tree.symlink("../ELSEWHERE/target.txt", "DAXL/vornachk.log");
}
void danglingLink(const TempTree& tree) {
  tree.makeDir("ELSEWHERE");
  tree.symlink("../ELSEWHERE/created.txt", "DAXL/vornachk.log");
}
void directory(const TempTree& tree) { tree.writeFile("DAXL/vornachk.log/inside.txt", "kept"); }

// Kind, mode, size and link target of an entry, without following a link,
// and the bytes of a regular file.
std::string factsOf(const TempTree& tree, std::string_view relative) {
  std::string path = tree.path(relative);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "absent";
  std::string facts = std::to_string(st.st_mode) + " " + std::to_string(st.st_size);
  if (S_ISREG(st.st_mode)) facts += " " + tree.readFile(relative);
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    facts += " -> " + std::string(target, n > 0 ? std::size_t(n) : 0);
  }
  return facts;
}

TEST(ReportChannel, ALogThatMayNotBeWrittenIsLeftAsItWas) {
  // The tests run as root too, and the refusal holds for root as well.
  const Unwritable cases[] = {
      {"read-only by its mode", readOnlyByMode, "DAXL/vornachk.log"},
      {"read-only by its DOS attribute", readOnlyByTextAttribute, "DAXL/vornachk.log"},
      {"read-only by the binary DOS attribute", readOnlyByBinaryAttribute, "DAXL/vornachk.log"},
      {"a symbolic link to a file", linkToAFile, "ELSEWHERE/target.txt"},
      {"a dangling symbolic link", danglingLink, "ELSEWHERE/created.txt"},
      {"a directory", directory, "DAXL/vornachk.log/inside.txt"},
  };
  for (const Unwritable& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.makeDir("DAXL");
    c.make(tree);
    std::string before = factsOf(tree, "DAXL/vornachk.log") + " / " + factsOf(tree, c.logPath);
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console, consoleText(noControlFileLines()));
    std::string after = factsOf(tree, "DAXL/vornachk.log") + " / " + factsOf(tree, c.logPath);
    EXPECT_EQ(after, before);
  }
}

TEST(ReportChannel, AttributesThatAllowWritingDoNotStopTheLog) {
  const std::string_view values[] = {
      "0x20", "0x", "0x0", "\x00\x00\x04\x00\x04\x00\x00\x00\x51\x00\x00\x00\x20\x00\x00\x00"sv};
  for (std::string_view value : values) {
    TempTree tree;
    tree.writeFile("DAXL/vornachk.log", "old\r\n");
    tree.setDosAttrib("DAXL/vornachk.log", value);
    CheckerRun run = runChecker(tree);
    EXPECT_EQ(run.log, logText(noControlFileLines())) << testing::PrintToString(std::string(value));
  }
}

// Caught in the middle of its report by a signal, with standard output a
// pipe, the program has written there every line the log holds, each byte
// once, and at most the one line it was reporting when the signal came. A
// Ctrl-C ends the run before its next line, which neither gets.
TEST(ReportChannel, StandardOutputHoldsEveryLoggedLineWhenASignalEndsTheRun) {
  TempTree tree;
  writeLongReport(tree, kVeryLongReportBoards);
  CheckerRun whole = runChecker(tree);
  ASSERT_EQ(whole.exitCode, 0);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    // Half a console block: written to the log, not yet to standard output.
    constexpr std::size_t kLoggedFirst = 32 * 1024;
    ::unlink(tree.path("DAXL/vornachk.log").c_str());  // the last run's is whole
    CheckerRun run = runChecker(tree, {.signal = signal, .signalAtLogSize = kLoggedFirst});
    EXPECT_EQ(run.exitCode, 128 + signal);
    ASSERT_TRUE(run.log);
    EXPECT_GE(run.log->size(), kLoggedFirst);
    EXPECT_LT(run.log->size(), whole.log->size());
    std::string logged = consoleFormOfLog(*run.log);
    if (!run.console.starts_with(logged)) {
      ADD_FAILURE() << run.console.size() << " bytes on standard output, " << logged.size()
                    << " logged";
      continue;
    }
    std::string beyond = run.console.substr(logged.size());
    bool oneLineOrNone = beyond.empty() || beyond.find('\n') == beyond.size() - 1;
    EXPECT_TRUE(signal == SIGINT ? beyond.empty() : oneLineOrNone) << beyond;
    EXPECT_TRUE(whole.console.starts_with(run.console));
  }
}

// Runs the program in C:\DAXL with its standard descriptors on /dev/null and
// those in `closed` closed; only the exit code and a regular log are kept.
CheckerRun runQuietly(const TempTree& tree, const std::vector<int>& closed = {}) {
  std::string cwd = tree.path("DAXL");
  std::string drive = "VORNACHK_DRIVE_C=" + tree.root();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    if (null > 2) ::close(null);
    for (int fd : closed) ::close(fd);
    std::vector<std::string> args = {VORNACHK_BINARY}, env = {drive};
    execCheckerHere(args, env);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  CheckerRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  struct stat st {};
  if (::lstat(tree.path("DAXL/vornachk.log").c_str(), &st) == 0 && S_ISREG(st.st_mode))
    run.log = tree.readFile("DAXL/vornachk.log");
  return run;
}

TEST(ReportChannel, AFifoNamedLikeTheLogIsNeitherWrittenNorWaitedFor) {
  TempTree tree;
  tree.makeFifo("DAXL/vornachk.log");
  CheckerRun run = runQuietly(tree);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(run.log);
  struct stat st {};
  ASSERT_EQ(::lstat(tree.path("DAXL/vornachk.log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(ReportChannel, ClosedStandardDescriptorsDoNotBecomeTheLog) {
  const std::vector<int> variants[] = {{0, 1, 2}, {1}, {0}, {0, 1}, {2}};
  for (const std::vector<int>& closed : variants) {
    SCOPED_TRACE(testing::PrintToString(closed));
    TempTree tree;
    writeGoodSetup(tree);
    tree.writeFile("DAXL/VORNA.CTL", "; nothing but a comment\r\nMAIL LOG: maybe\r\n");
    CheckerRun run = runQuietly(tree, closed);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.log, logText({kBanner, "", "Checking VORNA.CTL...", "MAIL LOG: maybe",
                                "ERROR: Only 'ON' and 'OFF' are valid for this option."}));
  }
}

}  // namespace
}  // namespace vorna::test
