// Regular files, read or written whole. Each system keeps its own state
// behind these classes; what DOS makes of a file is decided above them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/call_error.h"
#include "platform/os/directory.h"

namespace vorna::os {

// A regular file opened for reading; never blocks, never a device or FIFO.
class InputFile {
 public:
  InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  bool open(const std::string& hostPath);
  void close();
  // Bytes read, 0 at the end, -1 on an error.
  long read(char* buffer, std::size_t size);
  bool seek(std::uint64_t position);
  std::uint64_t size() const;
  // What the file was when it was opened, as the file itself told it;
  // nothing when none is open or where the system does not tell (Windows).
  std::optional<EntryStat> openedAs() const;
  // The error of the opens and reads that failed since the last call
  // (errno, or GetLastError on Windows); 0 when none did, or when the open
  // found no regular file.
  int takeError() { return error_.take(); }

 struct State;  // each system's own, defined in its source file

 private:
  std::unique_ptr<State> state_;
  CallError error_;
};

// A regular file opened for writing. It is never reached through a symbolic
// link, is never a device, FIFO or directory, and is not emptied by opening.
class OutputFile {
 public:
  OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates a new file under a free name, exclusively and without following
  // a link; false when the name is taken or cannot be had, the error then
  // noted for takeError. A umask that
  // leaves the new file no write permission does not keep the run from
  // writing it, and the owner's read and write bits are given back, as a
  // file that DOS creates is never read-only and the run reads its listing
  // back. Nothing is allocated once the file exists, so that a caller can
  // name it for removal before memory can run out.
  bool create(const std::string& hostPath);
  // Opens the regular file of that name as it is, never through a link and
  // never creating one; false for anything else, the error noted as for create.
  bool openExisting(const std::string& hostPath);
  void close();
  bool isOpen() const;
  // What the open file is, asked of the file itself and not of its name; a
  // failure is noted as for create.
  std::optional<EntryStat> stat();
  // What it was when it was created or opened (no call made); nothing when
  // none is open or where the system does not tell (Windows).
  std::optional<EntryStat> openedAs() const;
  // Keeps a second descriptor of the open file until this object goes, past
  // close(): meanwhile no other file can be given its device and number, so
  // that a file found by name with the same ones is this file. Does nothing
  // on Windows, which tells no number.
  void holdIdentity();
  std::optional<std::string> dosAttrib() const;
  // Cuts the file to nothing; a failure is noted as for create.
  bool empty();
  // Writes both pieces with one system call; false when not all was written,
  // with the system's error in lastError().
  bool write(std::string_view first, std::string_view second = {});
  int lastError() const;
  // The error of the creates, opens, stats and cuts that failed since the
  // last call (errno, or GetLastError on Windows); 0 when none did, or when
  // one failed for no error of the system's (a name that is no regular file).
  int takeError() { return error_.take(); }
  // Makes the open file a temporary one that the system itself removes when
  // the process ends by any way, killed included, unless unlinkFile has
  // deleted it before; until then it stays where it is, to be closed, read
  // by name and deleted as any file. One file at a time: a later call while
  // another file is held does nothing. Windows holds the file open for
  // deletion on close. POSIX has no such notion, so this does nothing there:
  // only the signals that can be caught remove the file, through
  // setRemoveOnSignal.
  void removeAtProcessEnd();

 struct State;  // each system's own, defined in its source file

 private:
  std::unique_ptr<State> state_;
  CallError error_;
};

// The entry a host path names itself (a symbolic link is not followed), and
// its user.DOSATTRIB value. These calls on names hold no object that could
// keep an error: the system's error of a failure is put in `error`, when
// given.
std::optional<EntryStat> linkStat(const std::string& hostPath, int* error = nullptr);
std::optional<std::string> linkDosAttrib(const std::string& hostPath);
bool unlinkFile(const std::string& hostPath, int* error = nullptr);

// What removing a file's name came to: `namesFixed` when the directory lets
// nobody change its names (EACCES, EPERM), so that none can be swapped in.
enum class NameRemoval { removed, absent, namesFixed, failed };
NameRemoval removeFileName(const std::string& hostPath, int* error = nullptr);

}  // namespace vorna::os
