// The drive listing's walk of a host folder: every directory below the root,
// depth first, on one or more threads, with few descriptors and little
// memory whatever the depth of the tree or the length of its paths.
#pragma once

#include <cstddef>
#include <string>

#include "platform/volume/listing_output.h"
#include "platform/volume/volume.h"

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

// Lists the X files below host folder `hostRoot`, the root of DOS drive
// `drive`, into `out`: depth first, each directory's names in search order,
// its X files before its subdirectories, whatever the number of threads;
// listingRole decides what is listed and entered. Links to directories and
// other file systems are not entered; unreadable directories are passed
// over. Ctrl-Break or a failed write stops the walk.
ListingTotals walkFolderTree(char drive, const std::string& hostRoot, ListingOutput& out,
                           const WalkShape& shape);

}  // namespace vorna
