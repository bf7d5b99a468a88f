#include "ctl/value_checks.h"

#include <initializer_list>
#include <string>

#include "ctl/control_line.h"
#include "driver/report.h"
#include "driver/run_control.h"
#include "platform/probes.h"

namespace vorna {
namespace {

// The offending line first, so that the user sees which key is meant; the
// messages themselves name neither key nor value.
[[noreturn]] void failValueCheck(std::string_view controlLine,
                                 std::initializer_list<std::string_view> messages) {
  reportLine(controlLine);
  for (std::string_view message : messages) reportLine(message);
  endRun(2);
}

bool equalsWhenUpperCased(std::string_view value, std::string_view capitals) {
  if (value.size() != capitals.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i)
    if (upperCaseByte(value[i]) != capitals[i]) return false;
  return true;
}

}  // namespace

void checkHost(std::string_view controlLine, std::string_view plainValue) {
  constexpr std::string_view kDynamic = "DYNAMIC";
  if (equalsWhenUpperCased(plainValue, kDynamic) && plainValue != kDynamic)
    failValueCheck(controlLine, {"ERROR: Dynamic host name is not UPPERCASE."});
}

void checkDirectory(std::string_view controlLine, std::string_view pathValue,
                    std::uint8_t& directoryAttribute) {
  if (!entryExists(pathValue)) failValueCheck(controlLine, {"ERROR: Directory not found."});
  if (auto attributes = attributeOf(pathValue)) directoryAttribute = *attributes;
  if (!isDirectoryAttribute(directoryAttribute))
    failValueCheck(controlLine, {"ERROR: This points to a filename and not a directory!"});
}

void checkUserLog(std::string_view controlLine, std::string_view upperValue) {
  if (!fileExists(appendBackslash(upperValue) + "userlog.bbs"))
    failValueCheck(controlLine, {"ERROR: USERLOG.BBS is not found in this directory."});
}

void checkLogFile(std::string_view controlLine, std::string_view upperValue) {
  if (fileExists(upperValue)) return;
  if (entryExists(upperValue)) {
    // A look-up that fails leaves the value counted as no directory.
    auto attributes = attributeOf(upperValue);
    if (attributes && isDirectoryAttribute(*attributes))
      failValueCheck(controlLine,
                     {"ERROR: This filename points to a directory name. Either change the",
                      "       filename or remove the directory of the same name."});
  }
  // Probing a path that ends in "\" asks whether that directory holds a
  // normal file; a bare name is probed once more unchanged, and fails.
  std::string directoryPart = upperValue.find('\\') == std::string_view::npos
                                  ? std::string(upperValue)
                                  : cutBackToLastBackslash(upperValue);
  if (!fileExists(directoryPart))
    failValueCheck(controlLine, {"ERROR: Directory does not exist."});
}

void checkMailLog(std::string_view controlLine, std::string_view switchValue) {
  if (switchValue != "ON" && switchValue != "OFF")
    failValueCheck(controlLine, {"ERROR: Only 'ON' and 'OFF' are valid for this option."});
}

void checkFtpMail(std::string_view controlLine, std::string_view upperValue) {
  if (!fileExists(upperValue)) failValueCheck(controlLine, {"ERROR: File not found."});
}

}  // namespace vorna
