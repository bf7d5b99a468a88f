// Writing and deleting a file as DOS would let the program: never through a
// symbolic link, never into anything but a regular file, never into a file
// whose read-only bit is set, and never into bytes that another name shares.
#pragma once

#include <string>

#include "platform/os/file.h"

namespace vorna {

// Creates the file, or empties the one there; false when the name cannot be
// had, and the file, link or target is then left as it was. A file with more
// than one hard link is unlinked and created anew, so that its other names
// (a control file, a backup made with "cp -al") keep their bytes.
bool createForWriting(os::OutputFile& file, const std::string& hostPath);

// Deletes a regular file whose read-only bit is clear; false otherwise.
bool removeWritableFile(const std::string& hostPath);

}  // namespace vorna
