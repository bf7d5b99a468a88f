// One thread's way down a host tree in the drive listing's walk: its levels,
// the subdirectory names each has still due, its DOS path, and the window of
// descriptors they hold. At most `window` levels keep their directory open;
// a level that gave its descriptor up is opened again, name by name from its
// nearest open ancestor or from the root, when its next subdirectory is due.
// So neither descriptors nor memory grow with the depth times the length of
// the paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/directory.h"

namespace vorna {

struct NameSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// One directory on the way down. Its subdirectories are read and sorted
// once; it keeps its descriptor only to open them.
struct Level {
  os::Directory dir;
  std::size_t depth = 0;        // components below the root
  std::size_t pathLength = 0;   // of its DOS path
  std::size_t bytesBegin = 0;   // where its names begin in the stack's name bytes
  std::size_t firstName = 0;    // its subdirectories: names [nextName, endName) are due
  std::size_t nextName = 0;
  std::size_t endName = 0;
  bool sidecars = false;        // it holds attribute sidecars: its entries' bits may be there

  bool hasDue() const { return nextName < endName; }
};

// Other threads take due names from a stack (see takeLaterHalf), so
// everything they touch (the levels' counters and descriptors, the names,
// the DOS path) changes under lock(). The thread that walks the stack reads
// them without it.
class WalkStack {
 public:
  // Told of what a directory's calls met, with the directory's DOS path.
  using FailureNote = std::function<void(std::string_view dosPath, const os::Directory& dir)>;

  // `root` is the walk's root, open for the whole walk; a directory opened
  // again must lie on `device`.
  WalkStack(const os::Directory& root, std::uint64_t device, std::size_t window,
            FailureNote noteFailure)
      : root_(root), device_(device), window_(window), noteFailure_(std::move(noteFailure)) {}

  std::mutex& lock() { return lock_; }
  bool empty() const { return levels_.empty(); }
  Level& deepest() { return levels_.back(); }
  // "C:" for the root, else "C:\A\B": the deepest level's.
  const std::string& dosPath() const { return dosPath_; }
  std::string_view nameAt(std::size_t index) const {
    return std::string_view(nameBytes_).substr(names_[index].offset, names_[index].length);
  }

  // With lock() held: the root's level, as the bottom of an empty stack.
  Level& pushRoot(char drive);
  // With lock() held: a level for `name`, entered from `parent`.
  Level& pushChild(const Level& parent);
  // With lock() held: the DOS path now leads to `child`, `name` of `parent`.
  void enteredAs(const Level& parent, Level& child, std::string_view name);
  // Drops the deepest level and its names.
  void pop();
  // With lock() held: `found` (spans of `bytes`) become `level`'s due names.
  void commitNames(Level& level, std::string_view bytes, const std::vector<NameSpan>& found);

  // The window. A level's descriptor was opened: it counts against it.
  void opened() { ++openLevels_; }
  // With lock() held.
  void closeLevel(Level& level);
  // Closes the shallowest open levels (not `keep`) until `needed` more
  // descriptors fit the window.
  void makeRoom(std::size_t needed, const Level* keep);
  // Opens `level` again; false when it cannot be reached now, and its due
  // names are dropped.
  bool reopen(Level& level);

  // With lock() held: the depth of the shallowest level with names due.
  std::size_t shallowestDueDepth() const;
  // With both stacks' locks held, on an empty stack: takes the later half of
  // the names due at `giver`'s shallowest level with names due, the last of
  // what the giver had still to walk, as this stack's bottom level; that
  // directory is opened again through a duplicate of the giver's descriptor
  // when it has one. False when the giver has nothing due.
  bool takeLaterHalf(WalkStack& giver);

 private:
  const os::Directory& root_;
  const std::uint64_t device_;
  const std::size_t window_;
  const FailureNote noteFailure_;
  std::mutex lock_;
  std::deque<Level> levels_;
  std::string dosPath_;
  std::string nameBytes_;  // the levels' subdirectory names, one after the other
  std::vector<NameSpan> names_;
  std::size_t openLevels_ = 0;  // levels whose descriptor is open
  os::Directory hops_[2];       // the way down while a level is opened again
};

}  // namespace vorna
