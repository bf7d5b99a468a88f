// The disk as one run sees it: the drive table, the run's one current
// directory search, and the DOS directory-search probes that every check
// asks its questions with.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/directory_search.h"
#include "platform/dos/dos_path.h"
#include "platform/host_failures.h"
#include "platform/host_location.h"

namespace vorna {

class Disk {
 public:
  // `tellPort` is given one line about the port's own set-up, such as the
  // first use of a drive that has no mapping, or the host failing.
  using PortNote = std::function<void(std::string_view line)>;
  explicit Disk(DriveTable table, PortNote tellPort = {});

  const DriveTable& drives() const { return table_; }
  // Where every operation on the disk tells of the host failing under it.
  const HostFailures& hostFailures() const { return failures_; }

  // The host directory holding a DOS path's last component, and that
  // component (possibly a pattern), or nothing when a directory on the way
  // is missing.
  std::optional<HostLocation> locate(std::string_view dosPath) const;
  // The host path of the first regular file that a DOS path names, for opening.
  std::optional<std::string> hostFileFor(std::string_view dosPath) const;
  // The host path a name in the current directory has, whether or not it exists.
  std::string hostPathInCurrentDirectory(std::string_view name) const;

  // Starts the run's one current search and gives the first matching name,
  // or empty text. A pattern ending in ":" or "\" searches inside that
  // directory.
  std::string findFirst(std::string_view pattern, std::uint8_t mask);
  // The next name of the current search, or empty text when it is exhausted.
  std::string findNext();
  // The attribute byte of the first entry that matches `path` with mask
  // 0x37, or nothing (wildcards, a trailing "\" or ":", no match).
  std::optional<std::uint8_t> attributeOf(std::string_view path) const;
  // At least one normal file matches.
  bool fileExists(std::string_view path);
  // A normal file or a directory matches.
  bool entryExists(std::string_view path);

 private:
  void noteUnmappedDrive(char drive) const;
  // The path leads through the current directory, which the table can reach
  // without walking down from the drive's root.
  bool insideCurrentDirectory(const DosPath& path) const;
  std::optional<std::string> findDirectory(const std::string& parent, const std::string& name,
                                           std::string_view dosPath) const;
  void tellSearchFailure(DirectorySearch& search, std::string_view dosPath) const;

  DriveTable table_;
  PortNote tellPort_;
  HostFailures failures_;
  mutable std::uint32_t notedDrives_ = 0;  // one bit per letter
  DirectorySearch currentSearch_;
  std::string currentPattern_;  // the DOS pattern of the current search
};

bool isDirectoryAttribute(std::uint8_t attributes);

}  // namespace vorna
