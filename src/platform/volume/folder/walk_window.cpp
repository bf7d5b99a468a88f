/*
 * Keeps a path down the tree as a stack of levels whose names share two arrays, a child's after
 * its parent's, so dropping the deepest level only truncates them. A level can lose its descriptor
 * to makeRoom and regain it through reopen, which follows the prefix of the DOS path that
 * pathLength marks. pop, makeRoom and reopen lock the non-recursive mutex themselves, so their
 * callers must not hold it.
 */
#include "platform/volume/folder/walk_window.h"

#include <limits>

namespace vorna {

Level& WalkStack::pushRoot(char drive) {
  Level& root = levels_.emplace_back();
  dosPath_.assign({drive, ':'});
  root.pathLength = dosPath_.size();
  return root;
}

// The deque keeps references to other levels valid here, so the caller's `parent` survives the
// push.
Level& WalkStack::pushChild(const Level& parent) {
  Level& child = levels_.emplace_back();
  child.depth = parent.depth + 1;
  child.bytesBegin = nameBytes_.size();
  child.firstName = child.nextName = child.endName = names_.size();
  return child;
}

void WalkStack::enteredAs(const Level& parent, Level& child, std::string_view name) {
  dosPath_.resize(parent.pathLength);
  dosPath_ += '\\';
  dosPath_ += name;
  child.pathLength = dosPath_.size();
}

void WalkStack::pop() {
  std::lock_guard<std::mutex> hold(lock_);
  Level& top = levels_.back();
  closeLevel(top);
  nameBytes_.resize(top.bytesBegin);
  names_.resize(top.firstName);
  levels_.pop_back();
}

void WalkStack::commitNames(Level& level, std::string_view bytes,
                            const std::vector<NameSpan>& found) {
  // Spans count from the start of `bytes`: with 10 bytes already held, offset 4 becomes 14.
  std::size_t base = nameBytes_.size();
  for (const NameSpan& name : found) names_.push_back({base + name.offset, name.length});
  nameBytes_.append(bytes);
  level.firstName = level.nextName = names_.size() - found.size();
  level.endName = names_.size();
}

void WalkStack::closeLevel(Level& level) {
  if (!level.dir.isOpen()) return;
  level.dir.close();
  --openLevels_;
}

void WalkStack::makeRoom(std::size_t needed, const Level* keep) {
  while (openLevels_ + needed > window_) {
    std::lock_guard<std::mutex> hold(lock_);
    Level* victim = nullptr;
    // The shallowest goes first, as a depth-first walk returns to it last. With a window of 3 and
    // 2 needed, one level may stay open.
    for (Level& up : levels_)
      if (&up != keep && up.dir.isOpen()) {
        victim = &up;
        break;
      }
    if (!victim) return;
    closeLevel(*victim);
  }
}

bool WalkStack::reopen(Level& level) {
  const Level* base = nullptr;
  for (const Level& up : levels_) {
    if (&up == &level) break;
    if (up.dir.isOpen()) base = &up;
  }
  // Two descriptors are the peak: each hop closes the one before it once the next is open.
  makeRoom(2, base);
  const os::Directory* from = base ? &base->dir : &root_;
  // For C:\A\B\C with C:\A open, `at` is 5: B is opened as a hop, then C as the level itself.
  std::size_t at = (base ? base->pathLength : 2) + 1;
  bool opened;
  if (level.pathLength == 2) {
    std::lock_guard<std::mutex> hold(lock_);
    opened = level.dir.duplicate(root_);
  } else {
    std::string_view path(dosPath_.data(), level.pathLength);
    int hop = 0;
    opened = true;
    for (;;) {
      std::size_t end = path.find('\\', at);
      if (end == std::string_view::npos) break;
      opened = hops_[hop].openChild(*from, path.substr(at, end - at));
      if (from == &hops_[1 - hop]) hops_[1 - hop].close();
      if (!opened) break;
      from = &hops_[hop];
      hop = 1 - hop;
      at = end + 1;
    }
    if (opened) {
      std::lock_guard<std::mutex> hold(lock_);
      opened = level.dir.openChild(*from, path.substr(at));
    }
    hops_[0].close();
    hops_[1].close();
  }
  if (opened) {
    auto device = level.dir.deviceId();
    opened = device && *device == device_;
  }
  noteFailure_(std::string_view(dosPath_).substr(0, level.pathLength), level.dir);
  std::lock_guard<std::mutex> hold(lock_);
  if (opened) {
    ++openLevels_;
    return true;
  }
  level.dir.close();
  level.nextName = level.endName;  // it cannot be reached now: its due names are dropped
  return false;
}

std::size_t WalkStack::shallowestDueDepth() const {
  for (const Level& level : levels_)
    if (level.hasDue()) return level.depth;
  // The largest value never wins the search for the smallest depth, so a stack without due names
  // is not chosen.
  return std::numeric_limits<std::size_t>::max();
}

bool WalkStack::takeLaterHalf(WalkStack& giver) {
  Level* from = nullptr;
  for (Level& level : giver.levels_)
    if (level.hasDue()) {
      from = &level;
      break;
    }
  if (!from) return false;
  // Rounded up, so a single due name can be taken. With names 2 to 6 due, 4 to 6 go and the
  // giver's endName drops to 4.
  std::size_t taken = (from->endName - from->nextName + 1) / 2;
  Level& bottom = levels_.emplace_back();
  bottom.depth = from->depth;
  bottom.pathLength = from->pathLength;
  bottom.sidecars = from->sidecars;
  dosPath_.assign(giver.dosPath_, 0, from->pathLength);
  nameBytes_.clear();
  names_.clear();
  for (std::size_t i = from->endName - taken; i < from->endName; ++i) {
    names_.push_back({nameBytes_.size(), giver.names_[i].length});
    nameBytes_.append(giver.nameAt(i));
  }
  bottom.endName = taken;
  from->endName -= taken;
  openLevels_ = 0;
  // Without a duplicate the level starts closed, and reopen reaches it from the root by its path.
  if (from->dir.isOpen() && bottom.dir.duplicate(from->dir)) openLevels_ = 1;
  return true;
}

}  // namespace vorna
