// An open host directory, read entry by entry, and what the host tells about
// its entries. Each system keeps its own state behind this class.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/call_error.h"

namespace vorna::os {

enum class EntryType { unknown, regular, directory, other };

struct DirEntry {
  std::string_view name;  // valid until the next readEntry
  EntryType type = EntryType::unknown;  // unknown: ask statChild
};

// What stat (following symbolic links) tells about an entry.
struct EntryStat {
  bool isRegular = false;
  bool isDirectory = false;
  bool ownerMayWrite = true;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since the epoch
  std::uint64_t device = 0;
  std::uint64_t linkCount = 1;
  // The file's own number on its device (the inode), so that two opens can
  // be told to be of one file; 0 where the system does not tell.
  std::uint64_t fileId = 0;
};

// "." and ".." are never given.
class Directory {
 public:
  Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory();

  bool open(const std::string& hostPath);
  // Opens a subdirectory by its exact name without following a symbolic link.
  // On POSIX no host path is kept: what is asked of it afterwards goes
  // through its descriptor, so neither memory nor PATH_MAX grows with depth.
  bool openChild(const Directory& parent, std::string_view name);
  // Opens the directory `other` has open, once more, for asking about its
  // entries and opening its subdirectories (not for reading it: a POSIX
  // duplicate shares the read position). Safe while `other` is used by
  // another thread, as long as it is not opened or closed meanwhile.
  bool duplicate(const Directory& other);
  void close();
  bool isOpen() const;
  // A directory that may be entered but not read opens all the same: its
  // entries can be asked about by name, but readEntry gives none.
  bool listable() const;

  bool readEntry(DirEntry& entry);
  std::optional<EntryStat> stat() const;
  // The device the directory lies on, as stat() tells it. On Windows a
  // subdirectory opened by openChild takes its parent's volume serial number
  // without a call: only a link or a mount point leads to another, and
  // neither is opened.
  std::optional<std::uint64_t> deviceId() const;
  std::optional<EntryStat> statChild(std::string_view name) const;
  // The user.DOSATTRIB value of the directory itself or of one entry.
  std::optional<std::string> dosAttrib() const;
  std::optional<std::string> childDosAttrib(std::string_view name) const;
  // The DOS attribute bits that the file system itself keeps for an entry:
  // a FAT mount's driver knows them, and so does every Windows file system.
  // Nothing on a file system that keeps none.
  std::optional<std::uint8_t> childFileSystemDosBits(std::string_view name) const;
  // The file system keeps the DOS bits itself (see childFileSystemDosBits);
  // the same answer for every directory of one file system.
  bool fileSystemKeepsDosBits() const;
  // The error of the calls that failed since the last call (errno, or
  // GetLastError on Windows): an open, a read that ended before the last
  // entry, a stat or an attribute that could not be had. 0 when none did,
  // or when a call failed only because the entry is not what was asked for
  // (no directory, no DOS attribute).
  int takeError() const { return error_.take(); }
  // The error of the read that ended before the directory's last entry,
  // whatever it was (a directory that is gone, no right to read it), or 0
  // when it was read to its end; kept until it is closed. Windows does not
  // tell it apart from the other errors, and gives 0.
  int readError() const { return readError_; }

 struct State;  // each system's own, defined in its source file

 private:
  std::unique_ptr<State> state_;
  mutable CallError error_;
  int readError_ = 0;
};

}  // namespace vorna::os
