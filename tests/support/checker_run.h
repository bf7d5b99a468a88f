// Runs the real vornachk binary in a temporary tree and captures what it said.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/tree.h"

namespace vorna::test {

struct RunOptions {
  std::string cwd = "DAXL";              // relative to the tree root
  std::vector<std::string> args;
  std::string keys;                      // standard input; ends after these bytes
  bool mapDriveC = true;                 // VORNACHK_DRIVE_C is the tree root
  std::vector<std::pair<std::string, std::string>> env;
  int userId = -1;                       // the run drops to this user and group (POSIX, as root)
  std::string binary;                    // the program to run; empty: the build's (POSIX)
  std::string standardOutput;            // a file for standard output in place of the pipe (POSIX)
  bool closeStandardOutput = false;      // standard output closed when the program starts (POSIX)
  unsigned long addressSpaceLimit = 0;   // RLIMIT_AS of the run in bytes (POSIX); 0: as inherited
  // RLIMIT_FSIZE of the run in bytes (POSIX), with SIGXFSZ ignored: a write
  // beyond it fails (EFBIG) as a write to a full disk fails. 0: as inherited.
  unsigned long fileSizeLimit = 0;
  // With fileSizeLimit: SIGXFSZ left at its default action, as a shell's
  // "ulimit -f" leaves it, in place of ignored.
  bool fileSizeSignalAtDefault = false;
  // Sent to the program once vornachk.log holds `signalAtLogSize` bytes or
  // more; standard output, a pipe of one page, is read only after that.
  int signal = 0;
  std::size_t signalAtLogSize = 0;
  // Ignored when the program starts, as nohup or a background job leaves
  // them (POSIX).
  std::vector<int> ignoredSignals;
  // Run in the child just before the program starts, in place of the move
  // to `cwd` (POSIX): it may move to a directory that no path reaches, or
  // give the program another standard output. It ends the child with
  // _exit(125) when it cannot.
  std::function<void()> beforeStart;
};

struct CheckerRun {
  int exitCode = -1;                // 128 + the signal that ended the program
  std::string console;              // standard output, byte for byte
  std::string errors;               // standard error, each line ending in LF
  std::optional<std::string> log;   // vornachk.log in the working directory
};

CheckerRun runChecker(const TempTree& tree, const RunOptions& options = {});

#ifndef _WIN32
// The test's own environment for a run, without any VORNACHK_ variable and,
// when `dropLocale`, without LANG and LC_* either.
std::vector<std::string> inheritedEnvironment(bool dropLocale);
// In the child after fork: vornachk started in `cwd` with `args` (the binary
// first) and `env`. Exit code 126 when `cwd` cannot be entered, 127 when the
// binary cannot be started.
[[noreturn]] void execChecker(const std::string& cwd, std::vector<std::string>& args,
                              std::vector<std::string>& env);
// The same in the working directory the child already has. On a cross
// build both start the program through the build's emulator.
[[noreturn]] void execCheckerHere(std::vector<std::string>& args, std::vector<std::string>& env);
// Whether the program starts under an emulator (a cross build's tests).
bool startsUnderEmulator();
// The build's checker as `relative` in `tree`, for commands that a shell
// runs by name: a link to it, or on a cross build a script that starts it
// through the emulator.
void placeChecker(const TempTree& tree, std::string_view relative);
// vornachk.log of a run in `cwd`, when it is a regular file: a FIFO of that
// name would never end.
std::optional<std::string> runLog(const TempTree& tree, const std::string& cwd);
#endif

// The bytes the console (LF) or the log (CR LF) holds for these lines.
// The console's form of the log's bytes: each CR LF as LF.
std::string consoleFormOfLog(std::string_view log);
std::string consoleText(std::initializer_list<std::string_view> lines);
std::string logText(std::initializer_list<std::string_view> lines);
std::string consoleText(const std::vector<std::string>& lines);
std::string logText(const std::vector<std::string>& lines);

// Console text (LF line ends) taken apart into its lines; a last line
// without its line end is marked, so that it compares unequal.
std::vector<std::string> consoleLines(std::string_view text);

// The banner and the empty line that open every run.
inline constexpr std::string_view kBanner = "* VornaCHK 0.3c *  VORNA parameter validation tool";

// A complete, correct set-up on drive C: (the tree root), run in C:\DAXL:
// every required key, the directories they name, USERLOG.BBS, and one X file
// in C:\UUCP\SPOOL naming host "gate". No NEWS.LST and no ALIASIN.LST.
void writeGoodSetup(const TempTree& tree);
// The lines of the VORNA.CTL that writeGoodSetup writes, without line ends.
std::vector<std::string> goodControlLines();
// Joins lines with CR LF, as DOS editors write them.
std::string dosText(const std::vector<std::string>& lines);

}  // namespace vorna::test
