// The disk as one run sees it: the drive table of volumes, DOS path
// resolution over them, the run's one current directory search, and the DOS
// directory-search probes that every check asks its questions with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/disk_trace.h"
#include "platform/disk/drive_table.h"
#include "platform/volume/port_notes.h"
#include "platform/volume/volume.h"

namespace vorna {

// Where a DOS path leads: the volume, the directory that holds the path's
// last component (the stored names that lead to it), and that component as
// written (possibly a pattern; empty: the directory itself).
struct DiskLocation {
  const Volume* volume = nullptr;
  std::vector<std::string> directory;
  std::string last;
};

class Disk {
 public:
  // `notes` hears about the port's own set-up, such as the first use of a
  // drive that has no mapping, and every operation on the disk tells there
  // of a volume failing under it.
  Disk(DriveTable table, PortNotes& notes);

  const DriveTable& drives() const { return table_; }
  PortNotes& portNotes() const { return notes_; }
  // VORNACHK_TRACE=1: from here on every look-up is told on standard error,
  // after the drive table.
  void startTrace() { trace_.start(table_); }
  const DiskTrace& trace() const { return trace_; }

  // Nothing when the drive letter is no letter or a directory on the way is
  // missing.
  std::optional<DiskLocation> locate(std::string_view dosPath) const;
  // The first regular file that a DOS path names, opened for reading. A
  // search or an open that failed for a reason DOS has no answer for is told,
  // and then `volumeFailed`, when given, is set.
  std::unique_ptr<VolumeFile> openFile(std::string_view dosPath,
                                       bool* volumeFailed = nullptr) const;
  // The host path a name in the current directory has, whether or not it
  // exists: where the run writes its own files.
  std::string hostPathInCurrentDirectory(std::string_view name) const;
  // The host path of the regular file that a name in the current directory
  // names, as a run would open it.
  std::optional<std::string> hostPathOfFileInCurrentDirectory(std::string_view name) const;

  // Starts the run's one current search and gives the first matching name,
  // or empty text. A pattern ending in ":" or "\" searches inside that
  // directory.
  // `volumeFailed` as for openFile.
  std::string findFirst(std::string_view pattern, std::uint8_t mask, bool* volumeFailed = nullptr);
  // The next name of the current search, or empty text when it is exhausted.
  std::string findNext();
  // The attribute byte of the first entry that matches `path` with mask
  // 0x37, or nothing (wildcards, a trailing "\" or ":", no match).
  std::optional<std::uint8_t> attributeOf(std::string_view path) const;
  // At least one normal file matches; `volumeFailed` as for openFile.
  bool fileExists(std::string_view path, bool* volumeFailed = nullptr);
  // A normal file or a directory matches.
  bool entryExists(std::string_view path);

 private:
  // locate, and, while the trace is on, how the walk went.
  // Every private step below sets `volumeFailed`, when given, as it tells a
  // failure.
  std::optional<DiskLocation> locate(std::string_view dosPath, LookUpTrail* trail,
                                     bool* volumeFailed) const;
  // The next entry of the current search.
  std::optional<VolumeEntry> nextEntry(bool* volumeFailed = nullptr);
  // The file of `where` that a run opens, by its stored name.
  std::optional<std::string> chosenFile(const DiskLocation& where, std::string_view dosPath,
                                        bool* volumeFailed) const;
  std::optional<std::string> findDirectory(const Volume& volume, VolumePath parent,
                                           const std::string& name, std::string_view dosPath,
                                           bool* volumeFailed) const;
  // Tells a failure that a search or a look-up met, as the search for `dosPath`.
  bool tellFailure(std::optional<VolumeFailure> failure, std::string_view dosPath,
                   bool* volumeFailed = nullptr) const;
  void noteUnmappedDrive(char drive) const;
  // The path leads through the current directory, which the volume reaches
  // without a walk down from the drive's root.
  bool insideCurrentDirectory(const DosPath& path) const;

  DriveTable table_;
  PortNotes& notes_;
  DiskTrace trace_;
  mutable std::uint32_t notedDrives_ = 0;  // one bit per letter
  std::unique_ptr<EntrySearch> currentSearch_;
  std::string currentPattern_;  // the DOS pattern of the current search
};

bool isDirectoryAttribute(std::uint8_t attributes);

}  // namespace vorna
