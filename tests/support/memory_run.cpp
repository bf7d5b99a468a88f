/*
 * Drives the checker's phases in the calling process, with keys and report held in memory. An end
 * of the run is thrown from the end hook as RunEnded and caught in endCode, so a phase that may
 * end the run has to be called through endCode.
 */
#include "support/memory_run.h"

#include "support/checker_run.h"
#include "support/folder_drives.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/os/process.h"

namespace vorna::test {
namespace {

struct RunEnded {
  int exitCode;
};

// Both paths in the form the host writes them (on Windows, its drive letter
// and letter case), as the program's own drive table has them.
DriveTable treeDrives(const TempTree& tree, std::string_view cwd) {
  std::array<std::string, 26> roots;
  roots['C' - 'A'] = os::canonicalPath(tree.root());
  return hostDriveTable(roots, os::canonicalPath(tree.path(cwd)));
}

}  // namespace

// Keys are handed out once: with "abc" waiting and size 2, the first call gives "ab", the next
// "c", then 0.
std::size_t TypedKeys::readWaiting(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, keys_.size());
  std::memcpy(buffer, keys_.data(), n);
  keys_.erase(0, n);
  return n;
}

MemoryRun::MemoryRun(const TempTree& tree, std::string_view cwd, std::string keys)
    : MemoryRun(treeDrives(tree, cwd), std::move(keys)) {}

// portNotes_ is declared before notes_ and disk_, so it already exists if a line is noted while
// the disk is built.
MemoryRun::MemoryRun(DriveTable drives, std::string keys)
    : keys_(std::move(keys)),
      notes_([this](std::string_view line) { portNotes_.emplace_back(line); }),
      disk_(std::move(drives), notes_),
      console_(output_),
      keyboard_(keys_),
      run_(disk_, console_, keyboard_) {
  run_.setEndHook([](int exitCode) { throw RunEnded{exitCode}; });
  console_.start();
}

std::optional<int> MemoryRun::endCode(const std::function<void(Run&)>& check) {
  try {
    check(run_);
  } catch (const RunEnded& ended) {
    return ended.exitCode;
  }
  return std::nullopt;
}

std::vector<std::string> MemoryRun::lines() {
  // output_.text grows only through writeBlock, so the console is finished before the text is
  // split.
  console_.finish();
  return consoleLines(output_.text);
}

}  // namespace vorna::test
