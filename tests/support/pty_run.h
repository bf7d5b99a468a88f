// Runs the real vornachk binary on a pseudo-terminal, which is its keyboard
// and its screen, and captures what the terminal received.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/tree.h"

namespace vorna::test {

enum class Interruption {
  none,
  breakKey,   // the terminal's INTR key (Ctrl-C) typed at the terminal
  terminate,  // SIGTERM sent to the program
  hangup,     // SIGHUP sent to the program
};

struct TerminalRunOptions {
  std::string cwd = "DAXL";           // relative to the tree root
  std::vector<std::string> args;
  std::string binary;                 // the program to run; empty: the build's
  bool mapDriveC = true;              // VORNACHK_DRIVE_C is the tree root
  std::vector<std::pair<std::string, std::string>> env;
  std::string locale = "C.UTF-8";     // LC_ALL of the run; LANG and LC_* are cleared
  std::string typedAhead;             // keys typed before the program starts
  // Once the screen shows this text the program is interrupted, before the
  // terminal takes any more of its output: a program that still has more to
  // write than the terminal holds is then caught in the middle of its work.
  std::string interruptAt;
  Interruption interruption = Interruption::none;
};

struct TerminalRun {
  int exitCode = -1;                 // -1 when a signal ended the program
  int signal = 0;                    // that signal
  std::string screen;                // every byte the terminal received
  std::optional<std::string> log;    // vornachk.log in the working directory
  // The terminal attributes that differ after the run from before it, in
  // words; empty when the terminal was put back as it was.
  std::string modesChanged;
};

TerminalRun runOnTerminal(const TempTree& tree, const TerminalRunOptions& options = {});

// The terminal attributes that differ between the two, in words; empty when
// none does.
std::string describeChanges(const struct termios& before, const struct termios& after);

}  // namespace vorna::test
