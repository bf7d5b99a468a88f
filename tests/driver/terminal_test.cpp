// The program at a terminal: the screen is cleared, DOS text is shown without
// letting its bytes drive the terminal, keys abort the scan, and the terminal
// is put back as it was on every way out.
#include <gtest/gtest.h>

#include <csignal>

#include "support/checker_run.h"
#include "support/long_report.h"
#include "support/job_shell.h"
#include "support/pty_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

constexpr std::string_view kClear = "\x1b[H\x1b[2J";

// A failing line that holds a code-page-437 letter, a window-title sequence
// and a lone LF, which the line reader keeps inside the line.
constexpr std::string_view kHostileLine = "MAIL LOG: x\x84\x1b]0;x\x07\nrest";

// What a terminal receives for these lines: LF becomes CR LF on the way out.
std::string screenText(std::initializer_list<std::string_view> lines) {
  std::string text(kClear);
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The part of the screen the program wrote: keys typed ahead are echoed
// before it starts.
std::string programPart(const std::string& screen) {
  std::size_t start = screen.find(kClear);
  return start == std::string::npos ? std::string() : screen.substr(start);
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                       : (lead >> 3) == 0x1E ? 4 : 0;
    if (size == 0 || i + size > text.size()) return false;
    for (std::size_t k = 1; k < size; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += size;
  }
  return true;
}

TEST(Terminal, ScreenClearedFirstAndModesRestoredAfterAFatalFinding) {
  TempTree tree;
  tree.writeFile("DAXL/VORNA.CTL", "");
  tree.writeFile("DAXL/VORNA.CFG", "old");
  TerminalRun run = runOnTerminal(tree);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.screen,
            screenText({kBanner, "",
                        "ERROR: Both VORNA.CTL and VORNA.CFG file are found. Erase VORNA.CFG",
                        kTracePointer}));
  EXPECT_EQ(run.modesChanged, "");
}

// The port's lines about its set-up (the option guess, a variable not read,
// the trace's drive table) come after the clear, where they stay to be read.
TEST(Terminal, TheSetUpLinesComeAfterTheClear) {
  TempTree tree;
  writeGoodSetup(tree);
  TerminalRun run = runOnTerminal(
      tree, {.args = {"-h"}, .env = {{"vornachk_drive_d", "/"}, {"VORNACHK_TRACE", "1"}}});
  EXPECT_EQ(run.exitCode, 0);
  const std::string start =
      std::string(kClear) +
      "vornachk: the port's options are --help and --version, and vornachk '?' shows the DOS "
      "help; any other argument is ignored, so the check runs\r\n"
      "vornachk: vornachk_drive_d is not read; the variable is VORNACHK_DRIVE_D\r\n"
      "vornachk: trace: drive C: is " + tree.root() + "\r\n"
      "vornachk: trace: every other drive is /\r\n"
      "vornachk: trace: current directory C:\\DAXL (" + tree.path("DAXL") + ")\r\n";
  EXPECT_EQ(run.screen.substr(0, start.size()), start);
}

TEST(Terminal, ModesRestoredAfterANormalEnd) {
  TempTree tree;
  writeGoodSetup(tree);
  TerminalRun run = runOnTerminal(tree);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screen.substr(0, kClear.size() + kBanner.size()),
            std::string(kClear) + std::string(kBanner));
  EXPECT_TRUE(run.screen.ends_with("\r\nDone\r\n"));
  EXPECT_EQ(run.modesChanged, "");
}

TEST(Terminal, EchoedDosTextIsShownSafelyAndLoggedRaw) {
  const struct {
    const char* locale;
    std::string_view shown;
  } cases[] = {
      // CP437 glyphs: a-umlaut, the arrow for ESC, the bullet for BEL, the
      // inverse circle for LF.
      {"C.UTF-8", "MAIL LOG: x\xC3\xA4\xE2\x86\x90]0;x\xE2\x80\xA2\xE2\x97\x99rest"},
      // No UTF-8: control codes, 0x84 among them, become "?".
      {"C", "MAIL LOG: x??]0;x??rest"},
  };
  for (const auto& c : cases) {
    TempTree tree;
    tree.writeFile("DAXL/VORNA.CTL", std::string(kHostileLine) + "\r\n");
    TerminalRun run = runOnTerminal(tree, {.locale = c.locale});
    EXPECT_EQ(run.exitCode, 2) << c.locale;
    EXPECT_EQ(run.screen,
              screenText({kBanner, "", kChecking, c.shown, kNotSwitch, kTracePointer}))
        << c.locale;
    EXPECT_EQ(run.screen.find('\x1b', kClear.size()), std::string::npos) << c.locale;
    EXPECT_EQ(run.log, logText({kBanner, "", kChecking, kHostileLine, kNotSwitch}))
        << c.locale;
  }
}

TEST(Terminal, WholeScreenIsValidUtf8) {
  TempTree tree;
  std::string line = "MAIL LOG: ";
  for (unsigned byte = 0; byte < 256; ++byte)
    if (byte != '\r' && byte != 0x1A) line += char(byte);
  tree.writeFile("DAXL/VORNA.CTL", line + "\r\n");
  TerminalRun run = runOnTerminal(tree);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(isValidUtf8(run.screen));
  EXPECT_EQ(run.screen.find('\x1b', kClear.size()), std::string::npos);
  EXPECT_NE(run.screen.find(kNotSwitch), std::string::npos);
}

TEST(Terminal, PipeGetsTheRawBytes) {
  TempTree tree;
  tree.writeFile("DAXL/VORNA.CTL", std::string(kHostileLine) + "\r\n");
  CheckerRun run = runChecker(tree, {.env = {{"LC_ALL", "C.UTF-8"}}});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.console, consoleText({kBanner, "", kChecking, kHostileLine, kNotSwitch}));
}

// Keys typed before the start stay queued; each poll after a VORNA.CTL line
// takes one key, a cursor key's whole sequence being one key.
TEST(Terminal, EscTypedAtTheTerminalAbortsTheScan) {
  const struct {
    const char* keys;
    int exitCode;
    std::string_view last;
  } cases[] = {
      {"\x1b", 1, "Abort"},           // taken after line 1
      {"\x1b[A\x1b", 1, "Abort"},     // the arrow after line 1, Esc after line 2
      {"\x1b[Ax\x1b", 2, kNotSwitch},  // line 3 fails before the third poll
      {"\x1b[A", 2, kNotSwitch},   // an arrow key is no Esc
  };
  for (const auto& c : cases) {
    TempTree tree;
    tree.writeFile("DAXL/VORNA.CTL", dosText({"; one", "; two", "MAIL LOG: x"}));
    TerminalRun run = runOnTerminal(tree, {.typedAhead = c.keys});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.keys;
    std::string expected = c.exitCode == 1
                               ? screenText({kBanner, "", kChecking, c.last})
                               : screenText({kBanner, "", kChecking, "MAIL LOG: x", c.last,
                                             kTracePointer});
    EXPECT_EQ(programPart(run.screen), expected) << c.keys;
    EXPECT_EQ(run.modesChanged, "") << c.keys;
  }
}

// A failing line whose echo on a UTF-8 terminal (three bytes for each box
// piece, some 96,000 in all) cannot fit in the terminal's buffers: the run
// is caught while it writes that line.
std::string longFailingLine() { return "MAIL LOG: x" + std::string(32000, '\xC4'); }

TEST(Terminal, BreakKeyEndsTheRunSilentlyAndRestoresModes) {
  TempTree tree;
  tree.writeFile("DAXL/VORNA.CTL", longFailingLine() + "\r\n");
  TerminalRun run = runOnTerminal(
      tree, {.interruptAt = "MAIL LOG: x", .interruption = Interruption::breakKey});
  // The process ends by SIGINT itself, so that a calling shell stops too: an
  // exit code 0 would tell it that the check passed.
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.signal, SIGINT);
  EXPECT_EQ(run.screen.find("ERROR"), std::string::npos);
  EXPECT_EQ(run.log, logText({kBanner, "", kChecking, longFailingLine()}));
  EXPECT_EQ(run.modesChanged, "");
}

TEST(Terminal, TerminatingSignalsRestoreModes) {
  for (auto [interruption, signal] : {std::pair{Interruption::terminate, SIGTERM},
                                      std::pair{Interruption::hangup, SIGHUP}}) {
    TempTree tree;
    tree.writeFile("DAXL/VORNA.CTL", longFailingLine() + "\r\n");
    TerminalRun run =
        runOnTerminal(tree, {.interruptAt = "MAIL LOG: x", .interruption = interruption});
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(run.screen.find("ERROR"), std::string::npos) << signal;
    EXPECT_EQ(run.modesChanged, "") << signal;
  }
}

// Ctrl-Z hands the terminal back as it was, so that the shell can read its
// next command line; key mode comes back when the run is continued in the
// foreground, and not while it goes on in the background.
TEST(Terminal, CtrlZGivesTheTerminalBackUntilTheRunIsInTheForegroundAgain) {
  for (bool throughTheBackground : {false, true}) {
    SCOPED_TRACE(throughTheBackground ? "bg, then fg" : "fg");
    TempTree tree;
    writeLongReport(tree, kLongReportBoards);
    JobShell shell(tree);
    ASSERT_TRUE(shell.waitForKeyMode());
    shell.typeSuspendKey();
    ASSERT_TRUE(shell.waitUntilStopped());
    EXPECT_EQ(shell.modesChanged(), "");
    if (throughTheBackground) {
      shell.takeOutput();  // all it wrote before it stopped
      shell.continueInBackground();
      ASSERT_TRUE(shell.waitForMoreOutput());
      EXPECT_EQ(shell.modesChanged(), "");
    }
    shell.continueInForeground();
    EXPECT_TRUE(shell.waitForKeyMode());
    EXPECT_EQ(shell.finish(), 0);
    EXPECT_EQ(shell.modesChanged(), "");
    std::optional<std::string> log = runLog(tree, "DAXL");
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->ends_with("Done\r\n"));
    EXPECT_EQ(shell.output(), consoleFormOfLog(*log));
  }
}

}  // namespace
}  // namespace vorna::test
