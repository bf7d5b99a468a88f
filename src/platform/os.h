// The thin layer of system calls beneath the DOS semantics. Nothing outside
// src/platform includes this file; nothing above it calls the system directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorna::os {

// ---- Directories ---------------------------------------------------------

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
};

// An open directory, read entry by entry; "." and ".." are never given.
class Directory {
 public:
  Directory() = default;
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
  bool isOpen() const { return fd_ >= 0; }

  bool readEntry(DirEntry& entry);
  std::optional<EntryStat> stat() const;
  // The device the directory lies on, as stat() tells it. On Windows a
  // subdirectory opened by openChild takes its parent's volume without a
  // call: only a link or a mount point leads to another, and neither is
  // opened.
  std::optional<std::uint64_t> volume() const;
  std::optional<EntryStat> statChild(std::string_view name) const;
  // The user.DOSATTRIB value of the directory itself or of one entry.
  std::optional<std::string> dosAttrib() const;
  std::optional<std::string> childDosAttrib(std::string_view name) const;
  // The real DOS attribute bits where the volume keeps them: on a FAT mount
  // (the FAT driver's), and on every Windows volume.
  std::optional<std::uint8_t> childFatBits(std::string_view name) const;
  // The volume keeps the real DOS bits (see childFatBits); the same answer for
  // every directory of one volume.
  bool keepsDosBits() const { return onFatVolume(); }

 private:
  bool onFatVolume() const;
  bool startSearch(const std::string& hostPath);  // Windows

  int fd_ = -1;
  std::string path_;
  char* buffer_ = nullptr;  // the records getdents64 gave (Linux)
  [[maybe_unused]] void* stream_ = nullptr;  // the DIR that readdir reads (other systems)
  long filled_ = 0;
  long offset_ = 0;
  mutable int fat_ = -1;  // -1 unknown, 0 no, 1 yes
};

// ---- Files ---------------------------------------------------------------

// A regular file opened for reading; never blocks, never a device or FIFO.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  bool open(const std::string& hostPath);
  void close();
  // Bytes read, 0 at the end, -1 on an error.
  long read(char* buffer, std::size_t size);
  bool seek(std::uint64_t position);
  std::uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// A regular file created or emptied for writing. Refuses a symbolic link,
// anything but a regular file, and a file whose read-only bit is set.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { close(); }

  bool create(const std::string& hostPath);
  void close();
  // Writes both pieces with one system call; false when not all was written.
  bool write(std::string_view first, std::string_view second = {});
  // The errno of the first write or close that failed (ENOSPC for a full
  // disk on Windows, EIO for any other failure there); 0 while none has.
  int error() const { return error_; }

 private:
  bool writeBoth(std::string_view first, std::string_view second);

  int fd_ = -1;
  int error_ = 0;
};

// Removes a regular, writable file; a symbolic link or a read-only file stays.
bool removeFile(const std::string& hostPath);

// ---- Process -------------------------------------------------------------

// Makes sure descriptors 0, 1 and 2 are open, so no file takes their place.
void guardStandardDescriptors();
std::optional<std::string> environment(const char* name);
std::string workingDirectory();
// The path with symbolic links and "." or ".." resolved, or the path as given.
std::string canonicalPath(const std::string& path);
// The root of a drive letter that VORNACHK_DRIVE_<L> does not map: the real
// drive of that letter on Windows; empty on POSIX, which has no drives (the
// drive table then takes the host root).
std::string unmappedDriveRoot(char letter);
[[noreturn]] void exitProcess(int code);
std::uint64_t monotonicMicroseconds();
// The processors this process may run on (its affinity mask, so a run under
// taskset counts only those), at least 1.
unsigned usableProcessors();
// How many more descriptors the process may open before RLIMIT_NOFILE stops
// it: the soft limit less the descriptors open now (counted up to 4,096;
// above that the limit alone decides). Windows has no such limit: 1 << 20.
std::size_t descriptorsAvailable();
// Between these two calls, threads that the calling thread starts inherit a
// mask that blocks every asynchronous signal, so that the handlers run on the
// program's main thread alone. Each thread that starts others calls both.
void blockSignalsForNewThreads();
void unblockSignalsAfterNewThreads();

// ---- Console and keyboard ------------------------------------------------

bool standardOutputIsTerminal();
bool standardInputIsTerminal();
// Writes all of it to standard output, unbuffered; errors are ignored.
void writeStandardOutput(std::string_view bytes);
// Clears the terminal and puts the cursor at the top left.
void clearConsole();
// What ends a line on standard output: "\n" on POSIX, "\r\n" on Windows.
std::string_view consoleLineEnd();
// The name of the character set of the user's locale (LC_ALL, LC_CTYPE or
// LANG), as nl_langinfo(CODESET) gives it; empty when that locale cannot be
// loaded. The locale in force is left as it is.
std::string localeCharacterSet();

// Non-canonical input without echo, signal keys kept, nothing flushed.
void enterKeyMode();
// Puts the terminal back as it was; safe to call more than once.
void leaveKeyMode();
// Throws away keys typed but not yet read.
void discardTypedKeys();
// Reads what is waiting on standard input without waiting: bytes read, 0 when
// nothing is waiting or the input has ended.
std::size_t readWaitingKeys(char* buffer, std::size_t size);

// ---- Signals -------------------------------------------------------------

// SIGINT sets the break flag; SIGTERM and SIGHUP restore the terminal, remove
// the file named by setRemoveOnSignal and end the process; SIGPIPE is ignored.
void installSignalHandlers();
bool breakRequested();
// A host path removed if a terminating signal arrives (empty: none).
void setRemoveOnSignal(const std::string& hostPath);

// ---- Local time (drive listing) ------------------------------------------

// A moment on the local calendar and clock, as a "dir" listing shows it.
struct LocalTime {
  int year = 1980;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};
std::optional<LocalTime> localTime(std::int64_t secondsSinceEpoch);

}  // namespace vorna::os
