// What a step of the FAT reader came to. Damage (a chain that loops or
// leaves the volume, a directory that holds an ancestor) is told apart from
// a read of the image that failed, so that neither is taken for the other.
#pragma once

namespace vorna::fat {

enum class Status {
  ok,          // the step gave what was asked
  end,         // nothing more: the directory's end
  damaged,     // the volume's own structures are unsound here; problem() says how
  readFailed,  // the image could not be read (an I/O error, a file that shrank)
};

}  // namespace vorna::fat
