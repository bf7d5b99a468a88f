#include "hosts/host_report.h"

#include <array>
#include <string>

#include "run/run.h"
#include "hosts/x_file_host.h"
#include "platform/disk/text_file.h"

namespace vorna {
namespace {

// At most 19 distinct names: a twentieth ends the report.
constexpr std::size_t kMaxHostNames = 19;

class HostNames {
 public:
  bool contains(std::string_view name) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (names_[i] == name) return true;
    return false;
  }
  bool full() const { return count_ == kMaxHostNames; }
  bool empty() const { return count_ == 0; }
  void append(std::string_view name) { names_[count_++] = std::string(name); }

 private:
  std::array<std::string, kMaxHostNames> names_;
  std::size_t count_ = 0;
};

// What one X file contributes.
enum class FirstLine { unreadable, empty, noHost, host };

// The bytes of an X file that its first line can hold, and one more to
// tell a longer line by: X files come from other machines, and the rest of a
// line of any length is not read.
constexpr std::size_t kFirstLineBytes = kMaxLineLength + 1;

// Reads an X file's first line into `name`. A file that does not open (gone,
// a directory, a path the listing made up) is unreadable; so is one whose
// read failed (told already), and one whose first line runs past the line
// limit before any LF, as its name would be cut.
FirstLine readFirstLine(const Disk& disk, TextFile& file, const std::string& path,
                        std::string& name) {
  if (!file.open(disk, path, kFirstLineBytes)) return FirstLine::unreadable;
  if (file.atEnd()) return file.volumeFailed() ? FirstLine::unreadable : FirstLine::empty;
  std::string_view line = file.readLine();
  if (file.volumeFailed()) return FirstLine::unreadable;
  if (file.lineTruncated() && line.find('\n') == std::string_view::npos)
    return FirstLine::unreadable;
  auto host = hostNameOfFirstLine(line);
  if (!host) return FirstLine::noHost;
  name.assign(*host);
  return FirstLine::host;
}

void reportHostNotFound(Run& run, std::string_view hostName) {
  run.reportLine("ERROR: Your host name \"" + std::string(hostName) +
             "\" was not found in any of the .X files");
  run.reportLine("       on your drive. The HOST name in your VORNA.CTL file must be");
  run.reportLine("       spelled exactly as it is in the .X files including case.");
  run.reportLine("       UPPERCASE is different than lowercase!");
  run.endRun(2);
}

void reportHostMatch(Run& run, const HostNames& hostNames, std::string_view hostName) {
  run.reportLine("");
  if (hostName == "DYNAMIC") {
    run.reportLine("Your host name is set to DYNAMIC which will honor any host name.");
    return;
  }
  if (!hostNames.contains(hostName)) reportHostNotFound(run, hostName);
  run.reportLine("Your host name \"" + std::string(hostName) + "\" was found.");
}

}  // namespace

void reportHosts(Run& run, const XFilePaths& xFilePaths, std::string_view hostName) {
  if (xFilePaths.empty()) {
    run.reportLine("No *.X files were found.");
    return;
  }
  run.reportLine(xFilePaths.size() >= 2 ? "The following hosts were found:"
                                    : "The following host was found:");
  HostNames hostNames;
  unsigned long emptyFileCount = 0;
  TextFile file;
  std::string name;
  for (const std::string& path : xFilePaths) {
    FirstLine kind = readFirstLine(run.disk(), file, path, name);
    file.close();
    if (kind == FirstLine::empty) ++emptyFileCount;
    if (kind != FirstLine::host || name.empty() || hostNames.contains(name)) continue;
    if (hostNames.full()) return;  // a twentieth host: the report ends here, silently
    hostNames.append(name);
    run.reportLine("    " + name + "  (in " + path + ")");
  }
  if (hostNames.empty()) {
    run.reportLine("None.");
  } else {
    reportHostMatch(run, hostNames, hostName);
  }
  if (emptyFileCount > 0) {
    run.reportLine("");
    run.reportLine("ERROR: " + std::to_string(emptyFileCount) + " files had Zero length!");
  }
}

}  // namespace vorna
