// Writing and deleting a file as DOS would let the program: never through a
// symbolic link, never into anything but a regular file, never into a file
// whose read-only bit is set, and never into bytes that another name shares.
#pragma once

#include <string>

#include "platform/os/file.h"

namespace vorna {

// What became of a step on a file the run writes: done or not, and when not,
// the system's error of the call that failed (0 when DOS's own rule refused:
// the name is no regular file, or it is read-only).
struct FileStep {
  bool done = false;
  int error = 0;
  explicit operator bool() const { return done; }
};

// Creates the file anew: an existing one that DOS may write is removed and
// the name created again, exclusively, so that no other file's bytes are
// ever written, not even when the name is, or becomes while the run starts,
// another file's hard link (a control file, a backup made with "cp -al").
// Only where the directory lets nobody change its names is the existing
// file emptied in place, and only when it has no other name. Not done when
// the name cannot be had; the file, link or target is then left as it was.
FileStep createForWriting(os::OutputFile& file, const std::string& hostPath);

// Deletes a regular file whose read-only bit is clear; not done otherwise.
FileStep removeWritableFile(const std::string& hostPath);

// What stands under a name that the run could not write, for the line that
// says why: nothing, a directory, no regular file (a link, a FIFO, a
// device), a file read-only for DOS, or a regular file DOS may write.
enum class NameHolder { nothing, directory, notRegular, readOnly, writableFile };
NameHolder whatHoldsName(const std::string& hostPath);

}  // namespace vorna
