// The walk of the drive listing: every directory below a root, depth first,
// on one or more threads, with few descriptors and little memory whatever
// the depth of the tree or the length of its paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/listing_output.h"

namespace vorna {

// How the walk may use the machine.
struct WalkShape {
  unsigned threads = 1;
  // Descriptors one thread holds at most: its window of open directories and
  // one more for a moment.
  std::size_t descriptorsPerThread = 3;
};

// Threads as the processors allow (at most 16), fewer when the descriptors
// left under RLIMIT_NOFILE would not give each a window of 3; `threads`
// other than 0 asks for that many (still bounded by the descriptors).
WalkShape walkShapeForThisMachine(unsigned threads = 0);

struct WalkTotals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  // Why the root could not be opened: nothing was walked. Empty when it was.
  std::string rootFailure;
  // The first directory passed over because the host failed under it (an
  // I/O error, not a directory that may not be read), in words ("cannot
  // list C:\DIR (host path ...): reason"); the walk went on without it.
  // Empty when none was.
  std::string failure;
};

// Lists the X files below host directory `hostRoot`, the root of DOS drive
// `drive`, into `out`: depth first, each directory's names in byte order, its
// X files before its subdirectories, whatever the number of threads. Hidden
// and system files are left out; hidden directories, links to directories,
// other file systems and directories whose path would not fit a listing line
// are not entered; unreadable directories are passed over. Ctrl-Break or a
// failed write stops the walk.
WalkTotals walkTree(char drive, const std::string& hostRoot, ListingOutput& out,
                    const WalkShape& shape);

}  // namespace vorna
