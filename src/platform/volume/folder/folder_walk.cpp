#include "platform/volume/folder/folder_walk.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/os/directory.h"
#include "platform/os/host_path.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/volume/folder/folder_entry.h"
#include "platform/volume/folder/folder_order.h"
#include "platform/volume/folder/walk_threads.h"
#include "platform/volume/folder/walk_window.h"
#include "platform/volume/listed_directory.h"
#include "platform/volume/listing_policy.h"

namespace vorna {
namespace {

constexpr unsigned kMaxThreads = 16;
constexpr std::size_t kMinWindow = 3;
constexpr std::size_t kMaxWindow = 64;
// The walk's own root and one spare are kept out of the threads' windows.
constexpr std::size_t kSharedDescriptors = 2;

class Walk;

// One thread of the walk. It walks a part: a stack of levels whose bottom is
// the root or a directory with some subdirectories handed over by another
// thread, reading each directory once and asking the listing's rule of
// every entry.
class Walker {
 public:
  Walker(Walk& walk, bool isMain);

  // False when the root cannot be opened; `error` then tells why. A root
  // that opens but cannot be read to its end sets `unread` to the reason.
  bool startAtRoot(const std::string& hostRoot, int& error, std::string& unread);
  void walkPart();
  // Waits for work, takes it from another thread and walks it, until no part
  // of the walk is left.
  void helpUntilDone();

  ListingTotals totals() const { return totals_; }

 private:
  bool takeWorkFromOthers();
  bool takeWorkFrom(Walker& giver);
  void enterSubdirectory(Level& parent);
  bool openChecked(Level& parent, std::string_view name, Level& child);
  // Gives the error that ended the read of the directory early, or 0.
  int listDirectory(Level& level);
  void considerFile(const Level& level, std::string_view name, std::optional<os::EntryStat> stat);
  void considerUnknown(const Level& level, std::string_view name);
  void considerSubdirectory(const Level& level, std::string_view name);
  void commitSubdirectories(Level& level);
  void dropHiddenFiles(const Level& level);
  void writeFiles();
  void abandonPart();

  Walk& walk_;
  const bool isMain_;
  WalkStack stack_;
  ListingOutput::Piece* piece_ = nullptr;  // set and read under stack_'s lock by others

  // Scratch of one directory at a time, kept for its capacity.
  std::string entering_;
  std::string foundBytes_;
  std::vector<NameSpan> found_;
  std::vector<ListedFile> files_;
  ListingTotals totals_;
};

// What the threads share: the root, the output and the threads themselves.
class Walk {
 public:
  Walk(char drive, ListingOutput& out, const WalkShape& shape)
      : drive_(drive),
        out_(out),
        shape_(shape),
        threads_(std::max(shape.threads, 1u),
                 [this](std::size_t index) { walkers_[index]->helpUntilDone(); }) {}

  ListingTotals run(const std::string& hostRoot);

  // Keeps the first failure under a directory that DOS has no answer for
  // (the errors of `dir` since it was last asked), in words; any thread.
  // `child`, when given, names the entry of directory `parentPath` that
  // `dir` was opened on.
  void noteFailure(std::string_view parentPath, const os::Directory& dir,
                   std::string_view child = {});

  char drive() const { return drive_; }
  ListingOutput& out() { return out_; }
  const os::Directory& root() const { return root_; }
  std::uint64_t device() const { return device_; }
  bool fileSystemKeepsDosBits() const { return dosBits_; }
  std::size_t window() const { return shape_.descriptorsPerThread; }
  std::vector<std::unique_ptr<Walker>>& walkers() { return walkers_; }
  WalkThreads& threads() { return threads_; }
  bool stopped() const { return threads_.stopped() || out_.failed(); }

 private:
  const char drive_;
  ListingOutput& out_;
  const WalkShape shape_;
  os::Directory root_;
  std::uint64_t device_ = 0;
  bool dosBits_ = false;
  std::vector<std::unique_ptr<Walker>> walkers_;  // all made before any thread starts
  WalkThreads threads_;  // after walkers_: its helpers are joined before they go
  std::string hostRoot_;
  std::mutex failureLock_;
  std::string failure_;  // guarded by failureLock_
};

std::string rootFailureText(std::string_view what, char drive, const std::string& hostRoot,
                            std::string_view why) {
  std::string text = "cannot ";
  text.append(what).append(" the root of drive ").append({drive, ':'});
  text.append(" (host path ").append(hostRoot).append(")");
  if (!why.empty()) text.append(": ").append(why);
  return text;
}

std::string rootFailureText(char drive, const std::string& hostRoot, int error) {
  return rootFailureText("open", drive, hostRoot, error != 0 ? os::errorText(error) : "");
}

// The DOS attribute byte of an entry: the file system's own bits where it
// keeps them (one question for the whole walk, as it stays on one file
// system), else user.DOSATTRIB, of a directory through its own descriptor,
// else its sidecar where the directory holds any.
std::uint8_t attributesOf(const Walk& walk, const os::Directory& parent, std::string_view name,
                          bool isDirectory, const os::Directory* self, bool sidecars) {
  FolderEntryFacts facts;
  facts.isDirectory = isDirectory;
  return entryAttributes(parent, name, facts, self, walk.fileSystemKeepsDosBits(), sidecars);
}

// Stands for attributes that are not known yet: the rule then decides by the
// name alone, and is asked again once they are.
std::uint8_t attributesNotKnownYet() { return 0; }

// ---- One thread's part -----------------------------------------------------

Walker::Walker(Walk& walk, bool isMain)
    : walk_(walk),
      isMain_(isMain),
      stack_(walk.root(), walk.device(), walk.window(),
             [&walk](std::string_view dosPath, const os::Directory& dir) {
               walk.noteFailure(dosPath, dir);
             }) {}

bool Walker::startAtRoot(const std::string& hostRoot, int& error, std::string& unread) {
  Level* root;
  {
    std::lock_guard<std::mutex> hold(stack_.lock());
    root = &stack_.pushRoot(walk_.drive());
  }
  if (!root->dir.open(hostRoot)) {
    error = root->dir.takeError();
    stack_.pop();
    return false;
  }
  stack_.opened();
  // DOS's "dir" always reads a root: one that may be entered but not read,
  // or whose read fails for any reason, gives no listing.
  if (!root->dir.listable()) unread = "it may be entered but not read";
  piece_ = walk_.out().firstPiece();
  walk_.threads().partStarted();
  if (int readError = listDirectory(*root)) unread = os::errorText(readError);
  return true;
}

void Walker::walkPart() {
  while (!stack_.empty()) {
    if (isMain_ && os::breakRequested()) walk_.threads().stop();
    if (walk_.stopped()) {
      abandonPart();
      break;
    }
    Level& deepest = stack_.deepest();
    bool due;
    {
      std::lock_guard<std::mutex> hold(stack_.lock());
      due = deepest.hasDue();
    }
    if (due) enterSubdirectory(deepest);
    else stack_.pop();
  }
  walk_.out().finish(piece_);
  piece_ = nullptr;
  walk_.threads().partDone();
}

void Walker::abandonPart() {
  while (!stack_.empty()) stack_.pop();
}

void Walker::enterSubdirectory(Level& parent) {
  if (!parent.dir.isOpen() && !stack_.reopen(parent)) return;
  bool last;
  {
    std::lock_guard<std::mutex> hold(stack_.lock());
    if (!parent.hasDue()) return;  // taken by another thread meanwhile
    entering_.assign(stack_.nameAt(parent.nextName++));
    last = !parent.hasDue();
  }
  stack_.makeRoom(2, &parent);  // the child, and a moment's descriptor while it is checked
  Level* child;
  {
    std::lock_guard<std::mutex> hold(stack_.lock());
    child = &stack_.pushChild(parent);
  }
  if (!openChecked(parent, entering_, *child)) {
    stack_.pop();
    return;
  }
  {
    std::lock_guard<std::mutex> hold(stack_.lock());
    stack_.opened();
    // Its last subdirectory is open: the parent needs its descriptor no more.
    if (last || !parent.hasDue()) stack_.closeLevel(parent);
    stack_.enteredAs(parent, *child, entering_);
  }
  listDirectory(*child);
}

// Opens a subdirectory unless it is a link or lies on another file system,
// and asks the listing's rule of it with its attributes, read through its
// own descriptor (where the file system keeps the DOS bits, the rule had
// them when its parent was read).
bool Walker::openChecked(Level& parent, std::string_view name, Level& child) {
  bool entered = child.dir.openChild(parent.dir, name);
  if (entered) {
    auto device = child.dir.deviceId();
    entered = device && *device == walk_.device();
  }
  if (entered && !walk_.fileSystemKeepsDosBits()) {
    entered = listingRole(name, true, parent.pathLength, [&] {
                return attributesOf(walk_, parent.dir, name, true, &child.dir, parent.sidecars);
              }) == ListingRole::entered;
  }
  walk_.noteFailure(std::string_view(stack_.dosPath()).substr(0, parent.pathLength), child.dir,
                    name);
  if (!entered) child.dir.close();
  return entered;
}

// Reads one directory: its X files go into the listing at once, its
// subdirectories are kept, sorted, for the walk.
int Walker::listDirectory(Level& level) {
  files_.clear();
  foundBytes_.clear();
  found_.clear();
  os::DirEntry entry;
  std::uint64_t filesSeen = 0;
  while (level.dir.readEntry(entry)) {
    if (isAttributeSidecarName(entry.name)) {
      level.sidecars = true;  // never listed nor entered
      continue;
    }
    switch (kindByType(entry.type)) {
      case FolderEntryKind::none:
        break;
      case FolderEntryKind::file:
        ++filesSeen;
        considerFile(level, entry.name, std::nullopt);
        break;
      case FolderEntryKind::directory:
        considerSubdirectory(level, entry.name);
        break;
      case FolderEntryKind::unknown:
        ++filesSeen;  // a link, most often
        considerUnknown(level, entry.name);
        break;
    }
  }
  dropHiddenFiles(level);  // before the level may be closed or shared
  int readError = level.dir.readError();
  // What could not be read of it is passed over, and told.
  walk_.noteFailure(std::string_view(stack_.dosPath()).substr(0, level.pathLength), level.dir);
  commitSubdirectories(level);
  writeFiles();
  walk_.out().walked(filesSeen);
  return readError;
}

// A link, or an entry of a file system that does not tell types. Only a
// name that the rule may list is worth a stat; any other may be a directory,
// which opening it without following links finds out.
void Walker::considerUnknown(const Level& level, std::string_view name) {
  if (listingRole(name, false, level.pathLength, attributesNotKnownYet) != ListingRole::listed) {
    considerSubdirectory(level, name);
    return;
  }
  auto stat = level.dir.statChild(name);
  switch (kindByStat(stat)) {
    case FolderEntryKind::file: considerFile(level, name, stat); break;
    case FolderEntryKind::directory: considerSubdirectory(level, name); break;
    default: break;
  }
}

// A file's name decides now; its attributes once the whole directory is
// read, as only then is it known whether sidecars may hold its bits.
void Walker::considerFile(const Level& level, std::string_view name,
                          std::optional<os::EntryStat> stat) {
  if (listingRole(name, false, level.pathLength, attributesNotKnownYet) != ListingRole::listed)
    return;
  if (!stat) stat = level.dir.statChild(name);
  if (kindByStat(stat) != FolderEntryKind::file) return;
  files_.push_back({std::string(name), stat->size, folderListingStamp(stat->modified)});
}

void Walker::dropHiddenFiles(const Level& level) {
  std::erase_if(files_, [&](const ListedFile& file) {
    return listingRole(file.name, false, level.pathLength, [&] {
             return attributesOf(walk_, level.dir, file.name, false, nullptr, level.sidecars);
           }) != ListingRole::listed;
  });
}

// Where the file system keeps the DOS bits, the search that gives the name
// tells them too (Windows), so the rule decides at once; elsewhere the name
// and the length of the path decide now, and the attributes once the
// directory is open (openChecked).
void Walker::considerSubdirectory(const Level& level, std::string_view name) {
  auto role = listingRole(name, true, level.pathLength, [&]() -> std::uint8_t {
    if (!walk_.fileSystemKeepsDosBits()) return attributesNotKnownYet();
    return attributesOf(walk_, level.dir, name, true, nullptr, false);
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
  std::size_t due = found_.size();
  {
    std::lock_guard<std::mutex> hold(stack_.lock());
    stack_.commitNames(level, foundBytes_, found_);
    if (due == 0) stack_.closeLevel(level);
  }
  if (due > 1) walk_.threads().offerWork();
}

void Walker::writeFiles() {
  std::sort(files_.begin(), files_.end(), [](const ListedFile& a, const ListedFile& b) {
    return comesFirstInSearch(a.name, b.name);
  });
  writeListedDirectory(walk_.out(), piece_, stack_.dosPath(), files_, totals_);
}

// ---- Work handed between threads ----------------------------------------

bool Walker::takeWorkFromOthers() {
  for (;;) {
    Walker* giver = nullptr;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (auto& other : walk_.walkers()) {
      if (other.get() == this) continue;
      std::lock_guard<std::mutex> hold(other->stack_.lock());
      std::size_t depth = other->stack_.shallowestDueDepth();
      if (depth < best) {
        best = depth;
        giver = other.get();
      }
    }
    if (!giver) return false;
    if (takeWorkFrom(*giver)) return true;
  }
}

// The part taken is the last of what the giver had still to walk, so its
// lines follow the giver's.
bool Walker::takeWorkFrom(Walker& giver) {
  std::scoped_lock hold(giver.stack_.lock(), stack_.lock());
  if (!stack_.takeLaterHalf(giver.stack_)) return false;
  piece_ = walk_.out().pieceAfter(giver.piece_);
  walk_.threads().partStarted();
  return true;
}

void Walker::helpUntilDone() {
  WalkThreads& threads = walk_.threads();
  while (!threads.done()) {
    if (isMain_ && os::breakRequested()) threads.stop();
    if (!walk_.stopped() && takeWorkFromOthers()) {
      threads.offerWork();  // the giver may have more: the next thread looks
      walkPart();
      continue;
    }
    threads.waitForWork();
  }
}

// ---- The threads together -------------------------------------------------

void Walk::noteFailure(std::string_view parentPath, const os::Directory& dir,
                       std::string_view child) {
  int error = dir.takeError();
  if (os::answersDosQuestion(error)) return;
  std::lock_guard<std::mutex> hold(failureLock_);
  if (!failure_.empty()) return;
  // Only a failure spells out its path.
  std::string path(parentPath);
  if (!child.empty()) path.append(1, '\\').append(child);
  std::string_view dosPath = path;
  // The host path: the root, then the DOS path's components.
  std::string hostPath = hostRoot_;
  for (std::size_t at = 2; at < dosPath.size();) {
    std::size_t end = std::min(dosPath.find('\\', at + 1), dosPath.size());
    hostPath = joinHostPath(hostPath, dosPath.substr(at + 1, end - at - 1));
    at = end;
  }
  failure_ = "cannot list ";
  failure_.append(dosPath.size() == 2 ? std::string(dosPath) + '\\' : std::string(dosPath));
  failure_.append(" (host path ").append(hostPath).append("): ").append(os::errorText(error));
}

ListingTotals Walk::run(const std::string& hostRoot) {
  hostRoot_ = hostRoot;
  ListingTotals notWalked;
  auto device = root_.open(hostRoot) ? root_.deviceId() : std::nullopt;
  if (!device) {
    notWalked.rootFailure = rootFailureText(drive_, hostRoot, root_.takeError());
    return notWalked;
  }
  device_ = *device;
  dosBits_ = root_.fileSystemKeepsDosBits();
  for (unsigned i = 0; i < std::max(shape_.threads, 1u); ++i)
    walkers_.push_back(std::make_unique<Walker>(*this, i == 0));
  // Ctrl-Break is seen before the first directory below the root is
  // entered, by any thread; the root itself is listed, as it always was.
  if (os::breakRequested()) threads_.stop();
  Walker& first = *walkers_[0];
  int error = 0;
  std::string unread;
  if (!first.startAtRoot(hostRoot, error, unread)) {
    notWalked.rootFailure = rootFailureText(drive_, hostRoot, error);
    return notWalked;
  }
  first.walkPart();
  first.helpUntilDone();
  // No part is left, so no helper starts another now.
  threads_.joinHelpers();

  ListingTotals totals;
  for (auto& walker : walkers_) {
    totals.files += walker->totals().files;
    totals.bytes += walker->totals().bytes;
  }
  totals.failure = failure_;
  if (!unread.empty()) totals.rootFailure = rootFailureText("read", drive_, hostRoot, unread);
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

ListingTotals walkFolderTree(char drive, const std::string& hostRoot, ListingOutput& out,
                           const WalkShape& shape) {
  Walk walk(drive, out, shape);
  return walk.run(hostRoot);
}

}  // namespace vorna
