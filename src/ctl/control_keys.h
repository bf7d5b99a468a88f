// The keys of VORNA.CTL: their text, what the scan makes of each, and the
// required keys the tally counts.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorna {

// The sixteen keys the scan knows.
enum class ControlKey {
  none, uucico, scanMinutes, minutes, host, domain, organization, board,
  topicBoard, uucpIn, uucpOut, enclosure, userLog, logFile, mailLog,
  uucpName, ftpMail
};

// The thirteen required keys, in the order the tally reports them.
enum RequiredKey : std::size_t {
  kUucico, kScanMinutes, kHost, kDomain, kOrganization, kBoard, kUucpIn,
  kUucpOut, kEnclosure, kUserLog, kLogFile, kMailLog, kUucpName,
  kRequiredKeyCount
};

struct ControlKeyInfo {
  std::string_view text;  // upper case, with its colon
  ControlKey key;
  std::size_t counts;     // the RequiredKey it counts for; kRequiredKeyCount: none
};

// In the order the scan compares them. MINUTES: counts as SCAN MINUTES:, as
// older set-ups wrote it; TOPIC BOARD: and FTPMAIL: are not required.
inline constexpr ControlKeyInfo kControlKeys[] = {
    {"UUCICO:", ControlKey::uucico, kUucico},
    {"SCAN MINUTES:", ControlKey::scanMinutes, kScanMinutes},
    {"MINUTES:", ControlKey::minutes, kScanMinutes},
    {"HOST:", ControlKey::host, kHost},
    {"DOMAIN:", ControlKey::domain, kDomain},
    {"ORGANIZATION:", ControlKey::organization, kOrganization},
    {"BOARD:", ControlKey::board, kBoard},
    {"TOPIC BOARD:", ControlKey::topicBoard, kRequiredKeyCount},
    {"UUCPIN:", ControlKey::uucpIn, kUucpIn},
    {"UUCPOUT:", ControlKey::uucpOut, kUucpOut},
    {"ENCLOSURE:", ControlKey::enclosure, kEnclosure},
    {"USERLOG:", ControlKey::userLog, kUserLog},
    {"LOGFILE:", ControlKey::logFile, kLogFile},
    {"MAIL LOG:", ControlKey::mailLog, kMailLog},
    {"UUCPNAME:", ControlKey::uucpName, kUucpName},
    {"FTPMAIL:", ControlKey::ftpMail, kRequiredKeyCount},
};

// The key whose text is exactly `controlKey` (upper case, with its colon).
constexpr const ControlKeyInfo* findControlKey(std::string_view controlKey) {
  for (const ControlKeyInfo& info : kControlKeys)
    if (controlKey == info.text) return &info;
  return nullptr;
}

// The text a required key is reported by: that of the first key counting for it.
constexpr std::string_view requiredKeyText(std::size_t required) {
  for (const ControlKeyInfo& info : kControlKeys)
    if (info.counts == required) return info.text;
  return {};
}

}  // namespace vorna
