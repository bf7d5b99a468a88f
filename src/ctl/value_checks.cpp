/*
 * Judges the value of one key per call, either by comparing text or by asking the run's disk what
 * a path names. Every rejection goes through failValueCheck, which does not return, so the code
 * after a test may rely on that test having passed. The form of the value is the caller's choice
 * and decides the outcome: host and directory values come as written, the others upper-cased. Only
 * the directory check hands something on to later calls, through the caller's attribute byte.
 */
#include "ctl/value_checks.h"

#include <initializer_list>
#include <string>

#include "ctl/control_line.h"
#include "run/run.h"
#include "platform/dos/cp437.h"
#include "platform/dos/path_text.h"

namespace vorna {
namespace {

// The offending line first, so that the user sees which key is meant; the
// messages themselves name neither key nor value.
[[noreturn]] void failValueCheck(Run& run, std::string_view controlLine,
                                 std::initializer_list<std::string_view> messages) {
  run.reportLine(controlLine);
  for (std::string_view message : messages) run.reportLine(message);
  run.endRun(2);
}

// Only `value` is folded, so `capitals` must already be upper case. The size test keeps the index
// inside both views.
bool equalsWhenUpperCased(std::string_view value, std::string_view capitals) {
  if (value.size() != capitals.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i)
    if (cp437Capital(value[i]) != capitals[i]) return false;
  return true;
}

}  // namespace

void checkHost(Run& run, std::string_view controlLine, std::string_view plainValue) {
  constexpr std::string_view kDynamic = "DYNAMIC";
  // Equal once folded but different as written means a letter in lower case: "Dynamic" fails,
  // while "DYNAMIC" and an ordinary host name pass.
  if (equalsWhenUpperCased(plainValue, kDynamic) && plainValue != kDynamic)
    failValueCheck(run, controlLine, {"ERROR: Dynamic host name is not UPPERCASE."});
}

void checkDirectory(Run& run, std::string_view controlLine, std::string_view pathValue,
                    std::uint8_t& directoryAttribute) {
  // Existence comes first, so a missing path ends the run before the shared attribute is touched.
  if (!run.disk().entryExists(pathValue)) failValueCheck(run, controlLine, {"ERROR: Directory not found."});
  if (auto attributes = run.disk().attributeOf(pathValue)) directoryAttribute = *attributes;
  if (!isDirectoryAttribute(directoryAttribute))
    failValueCheck(run, controlLine, {"ERROR: This points to a filename and not a directory!"});
}

void checkUserLog(Run& run, std::string_view controlLine, std::string_view upperValue) {
  if (!run.disk().fileExists(appendBackslash(upperValue) + "userlog.bbs"))
    failValueCheck(run, controlLine, {"ERROR: USERLOG.BBS is not found in this directory."});
}

void checkLogFile(Run& run, std::string_view controlLine, std::string_view upperValue) {
  // A normal file already there settles it, since its directory then holds at least that file.
  if (run.disk().fileExists(upperValue)) return;
  if (run.disk().entryExists(upperValue)) {
    // A look-up that fails leaves the value counted as no directory.
    auto attributes = run.disk().attributeOf(upperValue);
    if (attributes && isDirectoryAttribute(*attributes))
      failValueCheck(run, controlLine,
                     {"ERROR: This filename points to a directory name. Either change the",
                      "       filename or remove the directory of the same name."});
  }
  // Probing a path that ends in "\" asks whether that directory holds a
  // normal file; a bare name is probed once more unchanged, and fails.
  std::string directoryPart = upperValue.find('\\') == std::string_view::npos
                                  ? std::string(upperValue)
                                  : cutBackToLastBackslash(upperValue);
  // For C:\DAXL\MAIL.LOG the path probed is C:\DAXL\.
  if (!run.disk().fileExists(directoryPart))
    failValueCheck(run, controlLine, {"ERROR: Directory does not exist."});
}

void checkMailLog(Run& run, std::string_view controlLine, std::string_view switchValue) {
  // Case is already folded, so "on" in the line passes, but a blank left after it makes "ON ",
  // which fails.
  if (switchValue != "ON" && switchValue != "OFF")
    failValueCheck(run, controlLine, {"ERROR: Only 'ON' and 'OFF' are valid for this option."});
}

void checkFtpMail(Run& run, std::string_view controlLine, std::string_view upperValue) {
  if (!run.disk().fileExists(upperValue)) failValueCheck(run, controlLine, {"ERROR: File not found."});
}

}  // namespace vorna
