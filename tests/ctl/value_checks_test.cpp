// The checks of the HOST:, directory, USERLOG:, LOGFILE:, MAIL LOG: and
// FTPMAIL: values against a real tree, run through the whole program.
#include <gtest/gtest.h>

#include <functional>

#include "ctl/scan_run.h"
#include "support/messages.h"

namespace vorna::test {
namespace {

using namespace std::string_literals;

// The expected texts are the checker's own report lines. expectScanEnded compares the whole
// console and log with them, so a single changed character here or in the checker fails the cases
// that use it.
constexpr const char* kNotUpper = "ERROR: Dynamic host name is not UPPERCASE.";
constexpr const char* kNoDirectory = "ERROR: Directory not found.";
constexpr const char* kFileName = "ERROR: This points to a filename and not a directory!";
constexpr const char* kNoUserLog = "ERROR: USERLOG.BBS is not found in this directory.";
// This message takes two report lines, so a case that expects it lists both constants, in this
// order.
constexpr const char* kLogIsDirectory =
    "ERROR: This filename points to a directory name. Either change the";
constexpr const char* kLogIsDirectory2 =
    "       filename or remove the directory of the same name.";
// The LOGFILE: check has its own wording for a missing directory; kNoDirectory belongs to the
// directory keys.
constexpr const char* kNoLogDirectory = "ERROR: Directory does not exist.";
constexpr const char* kNoFile = "ERROR: File not found.";

// One control file and its expected outcome. The scan stops at the first bad value, so a case can
// expect at most one failure.
struct ValueCase {
  const char* what;
  std::vector<std::string> controlLines;
  std::vector<std::string> failure;  // the echoed line and the messages; empty: passes
  // Changes the good tree before the run, for instance by hiding a file; the default leaves it
  // alone.
  std::function<void(const TempTree&)> arrange = [](const TempTree&) {};
};

// Builds a new tree for the case, so a file hidden or added by one case can't affect the next.
// With an empty failure only the opening lines up to the verdict are compared, since later phases
// may report more; otherwise the whole output and exit code 2 must match.
void runCase(const ValueCase& c) {
  SCOPED_TRACE(c.what);
  TempTree tree;
  writeGoodSetup(tree);
  // Runs after the good set-up, whose files it may hide, and before VORNA.CTL is written, so the
  // case's control lines have the last word.
  c.arrange(tree);
  tree.writeFile("DAXL/VORNA.CTL", dosText(c.controlLines));
  CheckerRun run = runChecker(tree);
  if (c.failure.empty())
    expectScanPassed(run);
  else
    expectScanEnded(run, c.failure, 2);
}

void runCases(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) runCase(c);
}

// The name is compared whole, without the blanks round it: "dynamics" and "dynamic" plus a TAB are
// ordinary host names, while "Dynamic" between blanks still fails. The echoed line keeps those
// blanks. An empty name passes this check.
TEST(ValueChecks, Host) {
  runCases({
      {"capitals", withLine("HOST:", {"HOST: DYNAMIC"}), {}},
      {"lower case", withLine("HOST:", {"HOST: dynamic"}), {"HOST: dynamic", kNotUpper}},
      {"mixed, blanks round it", withLine("HOST:", {"host:   Dynamic  "}),
       {"host:   Dynamic  ", kNotUpper}},
      {"longer name", withLine("HOST:", {"HOST: dynamics"}), {}},
      {"tab is no blank", withLine("HOST:", {"HOST: dynamic\t"}), {}},
      {"empty", withLine("HOST:", {"HOST:"}), {}},
  });
}

// An empty value gets no help from an earlier key: UUCPOUT: and ENCLOSURE: come after a UUCPIN:
// that passed, yet both report kNoDirectory when left blank. The last case has its counterpart in
// UserLog, where the same two bytes do match.
TEST(ValueChecks, DirectoryKeys) {
  // SECRET exists and holds a file, so only its being hidden can explain the expected
  // kNoDirectory.
  auto hiddenDirectory = [](const TempTree& t) {
    t.makeDir("SECRET");
    t.writeFile("SECRET/A.TXT", "a");
    t.makeHidden("SECRET");
  };
  runCases({
      {"directory", withLine("UUCPIN:", {"UUCPIN: C:\\UUCP\\SPOOL"}), {}},
      {"other case, trailing blanks", withLine("UUCPIN:", {"UUCPIN:   c:\\uucp\\spool  "}), {}},
      {"relative", withLine("UUCPOUT:", {"UUCPOUT: ..\\UUCP\\OUT"}), {}},
      {"missing", withLine("UUCPIN:", {"UUCPIN: C:\\UUCP\\NONE"}),
       {"UUCPIN: C:\\UUCP\\NONE", kNoDirectory}},
      {"empty", withLine("UUCPOUT:", {"UUCPOUT:"}), {"UUCPOUT:", kNoDirectory}},
      {"blanks only", withLine("ENCLOSURE:", {"ENCLOSURE:   "}), {"ENCLOSURE:   ", kNoDirectory}},
      {"normal file", withLine("ENCLOSURE:", {"ENCLOSURE: C:\\DAXL\\USERLOG.BBS"}),
       {"ENCLOSURE: C:\\DAXL\\USERLOG.BBS", kFileName}},
      {"hidden directory", withLine("UUCPOUT:", {"UUCPOUT: C:\\SECRET"}),
       {"UUCPOUT: C:\\SECRET", kNoDirectory}, hiddenDirectory},
      // The path form keeps the letters as written: only ASCII letters match
      // without regard to case.
      {"code-page letter as written", withLine("UUCPOUT:", {"UUCPOUT: C:\\D\x84"}),
       {"UUCPOUT: C:\\D\x84", kNoDirectory}, [](const TempTree& t) { t.makeDir("D\x8e"); }},
  });
}

// A trailing "\" or ":" or a wildcard makes the attribute look-up fail; the
// value is then judged by the attribute an earlier directory key found.
TEST(ValueChecks, DirectoryLookUpThatFails) {
  // Moves UUCPIN: behind ENCLOSURE: the inner call drops its line, the outer one puts it back
  // after the ENCLOSURE: line. Each key still occurs as often as before, so the tally is not
  // disturbed. The same value fails below as the first directory key and passes here.
  std::vector<std::string> uucpInLast =
      replaceLine(withLine("UUCPIN:", {}), "ENCLOSURE:",
                  {"ENCLOSURE: C:\\VORNA\\ENCL", "UUCPIN: C:\\UUCP\\SPOOL\\"});
  runCases({
      // As the first directory key: nothing found before.
      {"first, empty directory", withLine("UUCPIN:", {"UUCPIN: C:\\VORNA\\ENCL\\"}),
       {"UUCPIN: C:\\VORNA\\ENCL\\", kNoDirectory}},
      {"first, holds a file", withLine("UUCPIN:", {"UUCPIN: C:\\UUCP\\SPOOL\\"}),
       {"UUCPIN: C:\\UUCP\\SPOOL\\", kFileName}},
      {"first, holds a directory", withLine("UUCPIN:", {"UUCPIN: C:\\UUCP\\"}),
       {"UUCPIN: C:\\UUCP\\", kFileName}},
      {"first, root", withLine("UUCPIN:", {"UUCPIN: C:\\"}), {"UUCPIN: C:\\", kFileName}},
      // After a directory key whose look-up succeeded.
      {"later, holds a directory", withLine("UUCPOUT:", {"UUCPOUT: C:\\UUCP\\"}), {}},
      {"later, root", withLine("ENCLOSURE:", {"ENCLOSURE: C:\\"}), {}},
      {"later, drive only", withLine("ENCLOSURE:", {"ENCLOSURE: C:"}), {}},
      {"later, wildcard", withLine("ENCLOSURE:", {"ENCLOSURE: C:\\DAXL\\*.BBS"}), {}},
      {"later, UUCPIN:", uucpInLast, {}},
      // A look-up that succeeds replaces what an earlier one found.
      {"later, normal file", withLine("UUCPOUT:", {"UUCPOUT: C:\\DAXL\\USERLOG.BBS"}),
       {"UUCPOUT: C:\\DAXL\\USERLOG.BBS", kFileName}},
      // Still nothing found inside an empty directory.
      {"later, empty directory", withLine("ENCLOSURE:", {"ENCLOSURE: C:\\VORNA\\ENCL\\"}),
       {"ENCLOSURE: C:\\VORNA\\ENCL\\", kNoDirectory}},
  });
}

// The check looks for USERLOG.BBS inside the named directory, with or without a trailing "\". An
// empty value means the root of the drive: the two cases for it have the same control lines and
// differ only in whether the root holds the file.
TEST(ValueChecks, UserLog) {
  runCases({
      {"trailing backslash", withLine("USERLOG:", {"USERLOG: C:\\DAXL\\"}), {}},
      {"lower case", withLine("USERLOG:", {"userlog:  c:\\daxl  "}), {}},
      {"not there", withLine("USERLOG:", {"USERLOG: C:\\UUCP"}),
       {"USERLOG: C:\\UUCP", kNoUserLog}},
      {"empty: root of the drive", withLine("USERLOG:", {"USERLOG:"}), {"USERLOG:", kNoUserLog}},
      {"empty, file in the root", withLine("USERLOG:", {"USERLOG:"}), {},
       [](const TempTree& t) { t.writeFile("userlog.bbs", "u"); }},
      {"hidden", withLine("USERLOG:", {"USERLOG: C:\\DAXL"}), {"USERLOG: C:\\DAXL", kNoUserLog},
       [](const TempTree& t) { t.makeHidden("DAXL/USERLOG.BBS"); }},
      // The value is upper-cased by the code-page rule before it is probed.
      {"code-page letter upper-cased", withLine("USERLOG:", {"USERLOG: C:\\D\x84"}), {},
       [](const TempTree& t) { t.writeFile("D\x8e/USERLOG.BBS", "u"); }},
  });
}

// A value passes if it names an existing file, or if its directory part holds a file that is not
// hidden. So C:\VORNA\ENCL\V.LOG reports a missing directory although ENCL exists, and the bare
// name VORNA.LOG fails because it has no directory part, even with USERLOG.BBS beside it.
TEST(ValueChecks, LogFile) {
  runCases({
      {"new file, directory holds a file", withLine("LOGFILE:", {"LOGFILE: C:\\VORNA\\NEW.LOG"}), {}},
      {"existing file", withLine("LOGFILE:", {"LOGFILE: c:\\daxl\\userlog.bbs"}), {}},
      {"bare name, existing", withLine("LOGFILE:", {"LOGFILE: USERLOG.BBS"}), {}},
      {"bare name, missing", withLine("LOGFILE:", {"LOGFILE: VORNA.LOG"}),
       {"LOGFILE: VORNA.LOG", kNoLogDirectory}},
      {"directory", withLine("LOGFILE:", {"LOGFILE: C:\\VORNA\\ENCL"}),
       {"LOGFILE: C:\\VORNA\\ENCL", kLogIsDirectory, kLogIsDirectory2}},
      {"directory holds no file", withLine("LOGFILE:", {"LOGFILE: C:\\VORNA\\ENCL\\V.LOG"}),
       {"LOGFILE: C:\\VORNA\\ENCL\\V.LOG", kNoLogDirectory}},
      {"directory missing", withLine("LOGFILE:", {"LOGFILE: C:\\GONE\\V.LOG"}),
       {"LOGFILE: C:\\GONE\\V.LOG", kNoLogDirectory}},
      // A look-up that fails counts as no directory.
      {"trailing backslash", withLine("LOGFILE:", {"LOGFILE: C:\\UUCP\\"}),
       {"LOGFILE: C:\\UUCP\\", kNoLogDirectory}},
      {"empty", withLine("LOGFILE:", {"LOGFILE:"}), {"LOGFILE:", kNoLogDirectory}},
      {"hidden file only", withLine("LOGFILE:", {"LOGFILE: C:\\VORNA\\ENCL\\V.LOG"}),
       {"LOGFILE: C:\\VORNA\\ENCL\\V.LOG", kNoLogDirectory},
       [](const TempTree& t) {
         // ENCL is no longer empty on disk, but the result stays the same as in the case where it
         // holds no file.
         t.writeFile("VORNA/ENCL/H.TXT", "h");
         t.makeHidden("VORNA/ENCL/H.TXT");
       }},
  });
}

// Blanks before the value are dropped but those after it count, unlike with HOST:, so "ON " is
// refused. Letter case doesn't matter, and an empty value is no switch.
TEST(ValueChecks, MailLog) {
  const std::string notSwitch(kNotSwitch);
  runCases({
      {"on", withLine("MAIL LOG:", {"MAIL LOG: on"}), {}},
      {"Off after blanks", withLine("MAIL LOG:", {"mail log:     Off"}), {}},
      {"blank after ON", withLine("MAIL LOG:", {"MAIL LOG: ON "}), {"MAIL LOG: ON ", notSwitch}},
      {"YES", withLine("MAIL LOG:", {"MAIL LOG: YES"}), {"MAIL LOG: YES", notSwitch}},
      {"empty", withLine("MAIL LOG:", {"MAIL LOG:"}), {"MAIL LOG:", notSwitch}},
  });
}

TEST(ValueChecks, FtpMail) {
  // withLine can only put lines where a key already stands, so the UUCPNAME: line is written again
  // with the FTPMAIL: line after it.
  auto withFtpMail = [](std::string line) {
    return withLine("UUCPNAME:", {"UUCPNAME: example", line});
  };
  // The file is really there, which sets this case apart from the missing one although both expect
  // kNoFile.
  auto hiddenFile = [](const TempTree& t) {
    t.writeFile("VORNA/FTP.TXT", "f");
    t.makeHidden("VORNA/FTP.TXT");
  };
  runCases({
      {"file", withFtpMail("FTPMAIL: c:\\vorna\\readme.txt"), {}},
      {"directory", withFtpMail("FTPMAIL: C:\\VORNA"), {"FTPMAIL: C:\\VORNA", kNoFile}},
      {"hidden file", withFtpMail("FTPMAIL: C:\\VORNA\\FTP.TXT"),
       {"FTPMAIL: C:\\VORNA\\FTP.TXT", kNoFile}, hiddenFile},
      {"missing", withFtpMail("FTPMAIL: C:\\VORNA\\NONE.TXT"),
       {"FTPMAIL: C:\\VORNA\\NONE.TXT", kNoFile}},
      {"empty", withFtpMail("FTPMAIL:"), {"FTPMAIL:", kNoFile}},
  });
}

// The failing line is echoed exactly as read, whatever bytes it holds; a
// line with a TAB before its key is passed over without a word.
TEST(ValueChecks, EchoIsByteForByte) {
  // The s suffix keeps the bytes after \x00; a plain literal would end the string there. This line
  // goes first and its value is no valid switch, so if the TAB were skipped like a blank, this
  // line would be echoed instead of the next.
  const std::string ignored = "\tMail Log:\x80\xff\x00on\n  "s;
  // Three blanks and mixed case still make a known key. The lone LF near the end is part of the
  // line and must come back in the echo too.
  const std::string failing = "   mail LOG: \x01\x80\xff\x00ON\t\x84\n  "s;
  runCase({"mixed bytes", withLine("MAIL LOG:", {ignored, failing}),
           {failing, std::string(kNotSwitch)}});
}

// Only the first faulty line is reported, and the tally does not run.
TEST(ValueChecks, FirstFailureEndsTheScan) {
  // Besides the two bad values, UUCICO: is repeated and other keys are absent. A failing tally
  // also ends with exit code 2, so it is the compared text, not the code, that shows it did not
  // run.
  std::vector<std::string> lines = {"HOST: Dynamic", "MAIL LOG: maybe", "UUCICO: x", "UUCICO: y"};
  runCase({"two faults", lines, {"HOST: Dynamic", kNotUpper}});
}

}  // namespace
}  // namespace vorna::test
