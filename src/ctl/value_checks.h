// The checks run on the values of eight VORNA.CTL keys while the file is read.
// A passing check returns without a word. A failing one echoes the line as it
// was read, reports its message and ends the run with exit code 2.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorna {

class Run;

// DYNAMIC stands for a dynamic host name and must be written in capitals.
void checkHost(Run& run, std::string_view controlLine, std::string_view plainValue);

// UUCPIN:, UUCPOUT: and ENCLOSURE: must name a directory. The three share one
// `directoryAttribute`, 0 at the start of the scan: each successful look-up
// replaces it, and a value whose look-up fails (a trailing "\" or ":", a
// wildcard) is judged by what an earlier directory key found.
void checkDirectory(Run& run, std::string_view controlLine, std::string_view pathValue,
                    std::uint8_t& directoryAttribute);

// The named directory must hold a normal file USERLOG.BBS.
void checkUserLog(Run& run, std::string_view controlLine, std::string_view upperValue);

// The log file need not exist, but it must not be a directory, and the
// directory it goes into must hold at least one normal file.
void checkLogFile(Run& run, std::string_view controlLine, std::string_view upperValue);

// Exactly ON or OFF.
void checkMailLog(Run& run, std::string_view controlLine, std::string_view switchValue);

// A normal file must match.
void checkFtpMail(Run& run, std::string_view controlLine, std::string_view upperValue);

}  // namespace vorna
