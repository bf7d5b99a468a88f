#include "platform/volume/host/host_walk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/dos/dos_attributes.h"
#include "platform/os/directory.h"
#include "platform/os/process.h"
#include "platform/os/terminal.h"
#include "platform/volume/host/host_entry.h"
#include "platform/volume/host/host_order.h"
#include "platform/volume/listed_directory.h"
#include "platform/volume/listing_policy.h"

namespace vorna {
namespace {

constexpr unsigned kMaxThreads = 16;
constexpr std::size_t kMinWindow = 3;
constexpr std::size_t kMaxWindow = 64;
// The walk's own root and one spare are kept out of the threads' windows.
constexpr std::size_t kSharedDescriptors = 2;
// An idle thread looks again this often even when nobody told it of work.
constexpr auto kIdlePoll = std::chrono::milliseconds(2);

struct NameSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// One directory on a thread's way down. Its subdirectories are read and
// sorted once; it keeps its descriptor only to open them, and gives it up
// when the thread's window is full (it is opened again, name by name from
// an open ancestor, when its next subdirectory is due).
struct Level {
  os::Directory dir;
  std::size_t depth = 0;        // components below the root
  std::size_t pathLength = 0;   // of its DOS path
  std::size_t bytesBegin = 0;   // where its names begin in the thread's name bytes
  std::size_t firstName = 0;    // its subdirectories: names [nextName, endName) are due
  std::size_t nextName = 0;
  std::size_t endName = 0;
};

class Walk;

// One thread of the walk. It walks a part: a stack of levels whose bottom is
// the root or a directory with some subdirectories handed over by another
// thread. Other threads take work from its shallowest level with names due,
// so everything of this thread's that is touched by them (the levels'
// counters and descriptors, the names, the DOS path) changes under lock_.
class Walker {
 public:
  Walker(Walk& walk, bool isMain) : walk_(walk), isMain_(isMain) {}

  bool startAtRoot(const std::string& hostRoot);
  void walkPart();
  // Waits for work, takes it from another thread and walks it, until no part
  // of the walk is left.
  void helpUntilDone();

  ListingTotals totals() const { return totals_; }

 private:
  bool takeWorkFromOthers();
  bool takeWorkFrom(Walker& giver);
  std::size_t shallowestDueDepth();  // with lock_ held
  void enterSubdirectory(Level& parent);
  bool openChecked(Level& parent, std::string_view name, Level& child);
  void listDirectory(Level& level);
  void considerFile(const Level& level, std::string_view name,
                    std::optional<os::EntryStat> stat);
  void considerUnknown(const Level& level, std::string_view name);
  void considerSubdirectory(const Level& level, std::string_view name);
  void commitSubdirectories(Level& level);
  void writeFiles();
  bool reopen(Level& level);
  void makeRoom(std::size_t needed, const Level* keep);
  void closeLevel(Level& level);  // with lock_ held
  void popLevel();
  void abandonPart();
  std::string_view nameAt(std::size_t index) const {
    return std::string_view(nameBytes_).substr(names_[index].offset, names_[index].length);
  }

  Walk& walk_;
  const bool isMain_;
  std::mutex lock_;
  std::deque<Level> levels_;
  std::string dosPath_;          // "C:" for the root, else "C:\A\B"; the deepest level's
  std::string nameBytes_;        // the levels' subdirectory names, one after the other
  std::vector<NameSpan> names_;
  std::size_t openLevels_ = 0;   // levels whose descriptor is open
  ListingOutput::Piece* piece_ = nullptr;

  // Scratch of one directory at a time, kept for its capacity.
  std::string entering_;
  std::string foundBytes_;
  std::vector<NameSpan> found_;
  std::vector<ListedFile> files_;
  os::Directory hops_[2];
  ListingTotals totals_;
};

// What the threads share: the root, the output, and the count of parts
// still being walked.
class Walk {
 public:
  Walk(char drive, ListingOutput& out, const WalkShape& shape)
      : drive_(drive), out_(out), shape_(shape) {}

  ListingTotals run(const std::string& hostRoot);

  char drive() const { return drive_; }
  ListingOutput& out() { return out_; }
  const os::Directory& root() const { return root_; }
  std::uint64_t device() const { return device_; }
  bool fileSystemKeepsDosBits() const { return dosBits_; }
  std::size_t window() const { return shape_.descriptorsPerThread; }
  std::vector<std::unique_ptr<Walker>>& walkers() { return walkers_; }

  bool stopped() const { return stop_.load(std::memory_order_relaxed) || out_.failed(); }
  void stop() {
    stop_.store(true, std::memory_order_relaxed);
    wakeAll();
  }
  void partStarted() { activeParts_.fetch_add(1, std::memory_order_relaxed); }
  void partDone() {
    if (activeParts_.fetch_sub(1, std::memory_order_acq_rel) == 1) wakeAll();
  }
  bool done() const { return activeParts_.load(std::memory_order_acquire) == 0; }
  // Tells a waiting thread that work may be taken; when none waits, starts
  // one more while the shape allows.
  void offerWork();
  void waitForWork();

 private:
  void startHelper();

  void wakeAll() {
    std::lock_guard<std::mutex> hold(idleLock_);
    ++offers_;
    workOffered_.notify_all();
  }

  const char drive_;
  ListingOutput& out_;
  const WalkShape shape_;
  os::Directory root_;
  std::uint64_t device_ = 0;
  bool dosBits_ = false;
  std::vector<std::unique_ptr<Walker>> walkers_;  // all made before any thread starts
  std::mutex helpersLock_;
  std::vector<std::thread> helpers_;  // guarded by helpersLock_
  std::atomic<bool> helpersLeft_ = true;
  std::atomic<bool> stop_ = false;
  std::atomic<int> activeParts_ = 0;
  std::atomic<int> waiting_ = 0;
  std::mutex idleLock_;
  std::condition_variable workOffered_;
  std::uint64_t offers_ = 0;
};

// The DOS attribute byte of an entry: the file system's own bits where it
// keeps them (one question for the whole walk, as it stays on one file
// system), else user.DOSATTRIB, of a directory through its own descriptor.
std::uint8_t attributesOf(const Walk& walk, const os::Directory& parent, std::string_view name,
                          bool isDirectory, const os::Directory* self) {
  HostEntryFacts facts;
  facts.isDirectory = isDirectory;
  return entryAttributes(parent, name, facts, self, walk.fileSystemKeepsDosBits());
}

// ---- One thread's part -----------------------------------------------------

bool Walker::startAtRoot(const std::string& hostRoot) {
  Level* root;
  {
    std::lock_guard<std::mutex> hold(lock_);
    root = &levels_.emplace_back();
    dosPath_.assign({walk_.drive(), ':'});
    root->pathLength = dosPath_.size();
  }
  if (!root->dir.open(hostRoot)) {
    popLevel();
    return false;
  }
  ++openLevels_;
  piece_ = walk_.out().firstPiece();
  walk_.partStarted();
  listDirectory(*root);
  return true;
}

void Walker::walkPart() {
  while (!levels_.empty()) {
    if (isMain_ && os::breakRequested()) walk_.stop();
    if (walk_.stopped()) {
      abandonPart();
      break;
    }
    Level& top = levels_.back();
    bool due;
    {
      std::lock_guard<std::mutex> hold(lock_);
      due = top.nextName < top.endName;
    }
    if (due) enterSubdirectory(top);
    else popLevel();
  }
  walk_.out().finish(piece_);
  piece_ = nullptr;
  walk_.partDone();
}

void Walker::abandonPart() {
  while (!levels_.empty()) popLevel();
}

void Walker::enterSubdirectory(Level& parent) {
  if (!parent.dir.isOpen() && !reopen(parent)) return;
  bool last;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (parent.nextName >= parent.endName) return;  // taken by another thread meanwhile
    entering_.assign(nameAt(parent.nextName++));
    last = parent.nextName == parent.endName;
  }
  makeRoom(2, &parent);  // the child, and a moment's descriptor while it is checked
  Level* child;
  {
    std::lock_guard<std::mutex> hold(lock_);
    child = &levels_.emplace_back();
    child->depth = parent.depth + 1;
    child->bytesBegin = nameBytes_.size();
    child->firstName = child->nextName = child->endName = names_.size();
  }
  if (!openChecked(parent, entering_, *child)) {
    popLevel();
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++openLevels_;
    // Its last subdirectory is open: the parent needs its descriptor no more.
    if (last || parent.nextName >= parent.endName) closeLevel(parent);
    dosPath_.resize(parent.pathLength);
    dosPath_ += '\\';
    dosPath_ += entering_;
    child->pathLength = dosPath_.size();
  }
  listDirectory(*child);
}

// Opens a subdirectory unless it is a link or lies on another file system,
// and asks the listing's rule of it with its attributes, read through its
// own descriptor (where the file system keeps the DOS bits, the rule had
// them when its parent was read).
bool Walker::openChecked(Level& parent, std::string_view name, Level& child) {
  if (!child.dir.openChild(parent.dir, name)) return false;
  auto device = child.dir.deviceId();
  bool entered = device && *device == walk_.device();
  if (entered && !walk_.fileSystemKeepsDosBits()) {
    entered = listingRole(name, true, parent.pathLength, [&] {
                return attributesOf(walk_, parent.dir, name, true, &child.dir);
              }) == ListingRole::entered;
  }
  if (!entered) child.dir.close();
  return entered;
}

// Reads one directory: its X files go into the listing at once, its
// subdirectories are kept, sorted, for the walk.
void Walker::listDirectory(Level& level) {
  files_.clear();
  foundBytes_.clear();
  found_.clear();
  os::DirEntry entry;
  while (level.dir.readEntry(entry)) {
    switch (kindByType(entry.type)) {
      case HostEntryKind::none:
        break;
      case HostEntryKind::file:
        considerFile(level, entry.name, std::nullopt);
        break;
      case HostEntryKind::directory:
        considerSubdirectory(level, entry.name);
        break;
      case HostEntryKind::unknown:
        considerUnknown(level, entry.name);
        break;
    }
  }
  commitSubdirectories(level);
  writeFiles();
}

// A link, or an entry of a file system that does not tell types. Only a
// name that the rule may list is worth a stat; any other may be a directory,
// which opening it without following links finds out.
void Walker::considerUnknown(const Level& level, std::string_view name) {
  auto unknownAttributes = [] { return std::uint8_t(0); };
  if (listingRole(name, false, level.pathLength, unknownAttributes) != ListingRole::listed) {
    considerSubdirectory(level, name);
    return;
  }
  auto stat = level.dir.statChild(name);
  switch (kindByStat(stat)) {
    case HostEntryKind::file: considerFile(level, name, stat); break;
    case HostEntryKind::directory: considerSubdirectory(level, name); break;
    default: break;
  }
}

void Walker::considerFile(const Level& level, std::string_view name,
                          std::optional<os::EntryStat> stat) {
  const os::Directory& dir = level.dir;
  auto role = listingRole(name, false, level.pathLength,
                          [&] { return attributesOf(walk_, dir, name, false, nullptr); });
  if (role != ListingRole::listed) return;
  if (!stat) stat = dir.statChild(name);
  if (kindByStat(stat) != HostEntryKind::file) return;
  files_.push_back({std::string(name), stat->size, hostListingStamp(stat->modified)});
}

// Where the file system keeps the DOS bits, the search that gives the name
// tells them too (Windows), so the rule decides at once; elsewhere the name
// and the length of the path decide now, and the attributes once the
// directory is open (openChecked).
void Walker::considerSubdirectory(const Level& level, std::string_view name) {
  auto role = listingRole(name, true, level.pathLength, [&]() -> std::uint8_t {
    if (!walk_.fileSystemKeepsDosBits()) return 0;
    return attributesOf(walk_, level.dir, name, true, nullptr);
  });
  if (role != ListingRole::entered) return;
  found_.push_back({foundBytes_.size(), name.size()});
  foundBytes_.append(name);
}

void Walker::commitSubdirectories(Level& level) {
  std::string_view bytes = foundBytes_;
  std::sort(found_.begin(), found_.end(), [bytes](const NameSpan& a, const NameSpan& b) {
    return comesFirstInSearch(bytes.substr(a.offset, a.length), bytes.substr(b.offset, b.length));
  });
  std::size_t due;
  {
    std::lock_guard<std::mutex> hold(lock_);
    std::size_t base = nameBytes_.size();
    for (const NameSpan& name : found_) {
      names_.push_back({base + name.offset, name.length});
    }
    nameBytes_.append(foundBytes_);
    level.firstName = level.nextName = names_.size() - found_.size();
    level.endName = names_.size();
    due = found_.size();
    if (due == 0) closeLevel(level);
  }
  if (due > 1) walk_.offerWork();
}

void Walker::writeFiles() {
  std::sort(files_.begin(), files_.end(), [](const ListedFile& a, const ListedFile& b) {
    return comesFirstInSearch(a.name, b.name);
  });
  writeListedDirectory(walk_.out(), piece_, dosPath_, files_, totals_);
}

// Opens a level again whose descriptor the window took: name by name from
// its nearest open ancestor, or from the root.
bool Walker::reopen(Level& level) {
  const Level* base = nullptr;
  for (const Level& up : levels_) {
    if (&up == &level) break;
    if (up.dir.isOpen()) base = &up;
  }
  makeRoom(2, base);
  const os::Directory* from = base ? &base->dir : &walk_.root();
  std::size_t at = (base ? base->pathLength : 2) + 1;
  bool opened;
  if (level.pathLength == 2) {
    std::lock_guard<std::mutex> hold(lock_);
    opened = level.dir.duplicate(walk_.root());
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
    opened = device && *device == walk_.device();
  }
  std::lock_guard<std::mutex> hold(lock_);
  if (opened) {
    ++openLevels_;
    return true;
  }
  level.dir.close();
  level.nextName = level.endName;  // it cannot be reached now: its due names are dropped
  return false;
}

// Closes the shallowest open levels (not `keep`) until `needed` more
// descriptors fit the window.
void Walker::makeRoom(std::size_t needed, const Level* keep) {
  while (openLevels_ + needed > walk_.window()) {
    std::lock_guard<std::mutex> hold(lock_);
    Level* victim = nullptr;
    for (Level& up : levels_)
      if (&up != keep && up.dir.isOpen()) {
        victim = &up;
        break;
      }
    if (!victim) return;
    closeLevel(*victim);
  }
}

void Walker::closeLevel(Level& level) {
  if (!level.dir.isOpen()) return;
  level.dir.close();
  --openLevels_;
}

void Walker::popLevel() {
  std::lock_guard<std::mutex> hold(lock_);
  Level& top = levels_.back();
  closeLevel(top);
  nameBytes_.resize(top.bytesBegin);
  names_.resize(top.firstName);
  levels_.pop_back();
}

// ---- Work handed between threads ----------------------------------------

std::size_t Walker::shallowestDueDepth() {
  for (const Level& level : levels_)
    if (level.nextName < level.endName) return level.depth;
  return std::numeric_limits<std::size_t>::max();
}

bool Walker::takeWorkFromOthers() {
  for (;;) {
    Walker* giver = nullptr;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (auto& other : walk_.walkers()) {
      if (other.get() == this) continue;
      std::lock_guard<std::mutex> hold(other->lock_);
      std::size_t depth = other->shallowestDueDepth();
      if (depth < best) {
        best = depth;
        giver = other.get();
      }
    }
    if (!giver) return false;
    if (takeWorkFrom(*giver)) return true;
  }
}

// Takes the later half of the names due at the giver's shallowest level:
// the last of what the giver had still to walk, so this part's lines follow
// the giver's. The bottom level of the new part is that directory, open
// again through a duplicate of the giver's descriptor when it has one.
bool Walker::takeWorkFrom(Walker& giver) {
  std::scoped_lock hold(giver.lock_, lock_);
  Level* from = nullptr;
  for (Level& level : giver.levels_)
    if (level.nextName < level.endName) {
      from = &level;
      break;
    }
  if (!from) return false;
  std::size_t taken = (from->endName - from->nextName + 1) / 2;
  Level& bottom = levels_.emplace_back();
  bottom.depth = from->depth;
  bottom.pathLength = from->pathLength;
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
  if (from->dir.isOpen() && bottom.dir.duplicate(from->dir)) openLevels_ = 1;
  piece_ = walk_.out().pieceAfter(giver.piece_);
  walk_.partStarted();
  return true;
}

void Walker::helpUntilDone() {
  while (!walk_.done()) {
    if (isMain_ && os::breakRequested()) walk_.stop();
    if (!walk_.stopped() && takeWorkFromOthers()) {
      walk_.offerWork();  // the giver may have more: the next thread looks
      walkPart();
      continue;
    }
    walk_.waitForWork();
  }
}

// ---- The threads together -------------------------------------------------

void Walk::offerWork() {
  if (waiting_.load(std::memory_order_relaxed) == 0) {
    if (helpersLeft_.load(std::memory_order_relaxed)) startHelper();
    return;
  }
  std::lock_guard<std::mutex> hold(idleLock_);
  ++offers_;
  workOffered_.notify_one();
}

// Threads start as work for them appears, so a small tree costs no more than
// the threads it can use. A helper that starts one passes on its own mask,
// which blocks the signals already.
void Walk::startHelper() {
  std::lock_guard<std::mutex> hold(helpersLock_);
  std::size_t index = helpers_.size() + 1;
  if (index >= walkers_.size()) {
    helpersLeft_.store(false, std::memory_order_relaxed);
    return;
  }
  os::blockSignalsForNewThreads();
  try {
    helpers_.emplace_back([this, index] { walkers_[index]->helpUntilDone(); });
  } catch (const std::system_error&) {
    helpersLeft_.store(false, std::memory_order_relaxed);  // fewer threads: the same walk
  }
  os::unblockSignalsAfterNewThreads();
}

void Walk::waitForWork() {
  std::unique_lock<std::mutex> hold(idleLock_);
  std::uint64_t seen = offers_;
  waiting_.fetch_add(1, std::memory_order_relaxed);
  workOffered_.wait_for(hold, kIdlePoll, [&] { return offers_ != seen || done(); });
  waiting_.fetch_sub(1, std::memory_order_relaxed);
}

ListingTotals Walk::run(const std::string& hostRoot) {
  if (!root_.open(hostRoot)) return {};
  auto device = root_.deviceId();
  if (!device) return {};
  device_ = *device;
  dosBits_ = root_.fileSystemKeepsDosBits();
  for (unsigned i = 0; i < std::max(shape_.threads, 1u); ++i)
    walkers_.push_back(std::make_unique<Walker>(*this, i == 0));
  // Ctrl-Break is seen before the first directory below the root is
  // entered, by any thread; the root itself is listed, as it always was.
  if (os::breakRequested()) stop();
  Walker& first = *walkers_[0];
  if (!first.startAtRoot(hostRoot)) return {};
  first.walkPart();
  first.helpUntilDone();
  // No part is left, so no helper starts another now.
  std::lock_guard<std::mutex> hold(helpersLock_);
  for (std::thread& thread : helpers_) thread.join();

  ListingTotals totals;
  for (auto& walker : walkers_) {
    totals.files += walker->totals().files;
    totals.bytes += walker->totals().bytes;
  }
  return totals;
}

}  // namespace

WalkShape walkShapeForThisMachine(unsigned threads) {
  if (threads == 0) threads = std::min(os::usableProcessors(), kMaxThreads);
  std::size_t available = os::descriptorsAvailable();
  std::size_t budget = available > kSharedDescriptors ? available - kSharedDescriptors : 0;
  WalkShape shape;
  shape.threads = unsigned(std::clamp<std::size_t>(budget / kMinWindow, 1, threads));
  shape.descriptorsPerThread = std::clamp(budget / shape.threads, kMinWindow, kMaxWindow);
  return shape;
}

ListingTotals walkHostTree(char drive, const std::string& hostRoot, ListingOutput& out,
                    const WalkShape& shape) {
  Walk walk(drive, out, shape);
  return walk.run(hostRoot);
}

}  // namespace vorna
