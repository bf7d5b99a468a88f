/*
 * Sorts a command line by its argument count and text alone and hands back the words to show, or
 * nothing; writing them is left to the caller. main asks portOptionAnswer first and ends the
 * process when it gives text. Only otherwise does it call portOptionGuessNote, whose result goes
 * along with the run. That order matters, because the guess test does not exclude the real
 * options: given "--help", it would return a note too.
 */
#include "driver/port_options.h"

#include <string_view>

namespace vorna {
namespace {

// The file names, the VORNACHK_TRACE rule and the exit codes are written out by hand here, so a
// change to them in the run's code needs the same change in this text.
constexpr std::string_view kUsage =
    "Usage: vornachk [?]\n"
    "       vornachk --help | --version\n"
    "\n"
    "Checks the set-up of the VORNA mail and news gateway of a DAXL board, as\n"
    "the DOS program VORNACHK did: VORNA.CTL and the directories and files it\n"
    "names, CONFIG.CTL, NEWS.LST, ALIASIN.LST and the UUCP execute (X) files.\n"
    "It never writes or changes a control file.\n"
    "Run it in the board's DAXL directory while the board is down.\n"
    "\n"
    "vornachk '?' shows the DOS program's own help text; every other argument\n"
    "is ignored.\n"
    "\n"
    "Environment:\n"
    "  VORNACHK_DRIVE_<L>  the host directory that is the root of DOS drive L:\n"
    "                      (capital letter), e.g. VORNACHK_DRIVE_C=/srv/bbs, or a\n"
    "                      disk image or block device whose FAT volume it is; an\n"
    "                      unmapped drive has the root /\n"
    "  VORNACHK_PARTITION_<L>  the partition of drive L:'s image (1-4 primary,\n"
    "                      5 and on logical); default the first FAT partition\n"
    "  VORNACHK_CWD        the DOS current directory, e.g. 'C:\\DAXL', in place\n"
    "                      of the one the working directory gives; needed for a\n"
    "                      board on an image, whose log is then written here\n"
    "  VORNACHK_TRACE=1    tells on standard error how the run sees the host: the\n"
    "                      drive table, then each DOS path looked up, the host\n"
    "                      path it was looked up in and what was found there\n"
    "                      (only the value 1 turns it on)\n"
    "\n"
    "Files, in the current directory:\n"
    "  reads   VORNA.CTL, CONFIG.CTL, NEWS.LST, ALIASIN.LST (DOS text files,\n"
    "          lines ending in CR LF; CONFIG.CTL is binary), and the paths that\n"
    "          VORNA.CTL names\n"
    "  writes  vornachk.log (the report, CR LF), and vornachk.$$$ (a drive\n"
    "          listing, deleted again)\n"
    "\n"
    "The report goes to standard output and to vornachk.log; what the port says\n"
    "about itself goes to standard error, in lines starting \"vornachk: \".\n"
    "\n"
    "Exit codes:\n"
    "  0  the run reached \"Done\", the help text, or Esc while CONFIG.CTL is read\n"
    "  1  VORNA.CTL not found, or Esc while VORNA.CTL is read\n"
    "  2  a fatal finding\n"
    "  3  the check could not be made on this host (the port's set-up, a host\n"
    "     failure, a drive listing not made or not read back; told on standard\n"
    "     error), whatever the verdict would have been\n"
    "\n"
    "See vornachk(1).\n";

// Only `text` is folded, and only A to Z, so `word` must be given in lower case: "HELP" matches
// "help", but no text matches "HELP".
bool isWordInAnyCase(std::string_view text, std::string_view word) {
  // Equal lengths keep word[i] in range below and stop "helper" from matching "help".
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

bool looksLikeAnOption(std::string_view argument) {
  // A lone "-" is too short to count; "-h" and "--" do.
  if (argument.size() >= 2 && argument[0] == '-') return true;
  for (std::string_view word : {"help", "usage", "version"})
    if (isWordInAnyCase(argument, word)) return true;
  return false;
}

}  // namespace

std::optional<std::string> portOptionGuessNote(int argc, const char* const* argv) {
  // argv[0] is the program's name, so 2 means exactly one argument; "--help x" gets neither an
  // answer nor a note.
  if (argc != 2) return std::nullopt;
  std::string_view argument = argv[1];
  // "-?" would pass as an option, but runChecks shows the DOS help for any tail holding "?", so a
  // note that the check runs would be untrue.
  if (argument.find('?') != std::string_view::npos || !looksLikeAnOption(argument))
    return std::nullopt;
  return "vornachk: the port's options are --help and --version, and vornachk '?' shows the DOS "
         "help; any other argument is ignored, so the check runs";
}

std::optional<std::string> portOptionAnswer(int argc, const char* const* argv) {
  if (argc != 2) return std::nullopt;
  std::string_view option = argv[1];
  // The match is exact, case included: "--HELP" falls through to the guess note and the check
  // runs.
  if (option == "--help") return std::string(kUsage);
  // The pieces join at compile time, so VORNACHK_PACKAGE_VERSION must expand to a string literal.
  if (option == "--version") return "vornachk " VORNACHK_PACKAGE_VERSION " (VornaCHK 0.3c)\n";
  return std::nullopt;
}

}  // namespace vorna
