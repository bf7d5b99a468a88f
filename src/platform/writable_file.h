// Writing and deleting a file as DOS would let the program: never through a
// symbolic link, never into anything but a regular file, never into a file
// whose read-only bit is set, and never into bytes that another name shares.
#pragma once

#include <string>

#include "platform/os/file.h"

namespace vorna {

// Creates the file anew: an existing one that DOS may write is removed and
// the name created again, exclusively, so that no other file's bytes are
// ever written, not even when the name is, or becomes while the run starts,
// another file's hard link (a control file, a backup made with "cp -al").
// Only where the directory lets nobody change its names is the existing
// file emptied in place, and only when it has no other name. False when the
// name cannot be had; the file, link or target is then left as it was.
bool createForWriting(os::OutputFile& file, const std::string& hostPath);

// Deletes a regular file whose read-only bit is clear; false otherwise.
bool removeWritableFile(const std::string& hostPath);

}  // namespace vorna
