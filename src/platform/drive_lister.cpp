#include "platform/drive_lister.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/line_reader.h"
#include "platform/dos/listing_format.h"
#include "platform/entry_attributes.h"
#include "platform/os/directory.h"
#include "platform/os/file.h"
#include "platform/os/process.h"
#include "platform/os/terminal.h"
#include "platform/writable_file.h"

namespace vorna {
namespace {

constexpr std::size_t kFlushSize = 1 << 16;
constexpr std::string_view kLineEnd = "\r\n";

// Collects lines and writes them in large pieces; after a failed write it
// takes nothing more, so the file ends with whole lines.
class ListingWriter {
 public:
  // The listing is a temporary file: where the system can, it goes with the
  // process even when the process is killed before the file is read back.
  bool create(const std::string& hostPath) {
    if (!createForWriting(file_, hostPath)) return false;
    file_.removeAtProcessEnd();
    return true;
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

  void line(std::string_view text) {
    if (failed_) return;
    buffer_.append(text);
    buffer_.append(kLineEnd);
    if (buffer_.size() >= kFlushSize) flush();
  }

  void finish() {
    flush();
    file_.close();
  }

 private:
  void flush() {
    if (!failed_ && !buffer_.empty() && !file_.write(buffer_)) {
      failed_ = true;
      error_ = file_.lastError();
    }
    buffer_.clear();
  }

  os::OutputFile file_;
  std::string buffer_;
  bool failed_ = false;
  int error_ = 0;
};

struct ListedFile {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
};

// One directory on the way down: open while its subdirectories are visited.
struct Level {
  os::Directory dir;
  std::vector<std::string> subdirectories;  // in byte order once read
  std::size_t nextSubdirectory = 0;
  std::size_t parentPathLength = 0;  // the DOS path's length before this directory's name
};

bool byName(const ListedFile& a, const ListedFile& b) { return a.name < b.name; }

ListingStamp stampOf(std::int64_t modified) {
  auto local = os::localTime(modified);
  if (!local) return ListingStamp{};
  return {local->year, local->month, local->day, local->hour, local->minute};
}

class TreeLister {
 public:
  TreeLister(char drive, ListingWriter& out) : out_(out) {
    dosPath_ += drive;
    dosPath_ += ':';
  }

  void run(const std::string& hostRoot) {
    std::deque<Level> stack;
    Level& root = stack.emplace_back();
    if (!root.dir.open(hostRoot)) return;
    auto rootFacts = root.dir.stat();
    if (!rootFacts) return;
    device_ = rootFacts->device;
    root.parentPathLength = dosPath_.size();
    listDirectory(root);
    while (!stack.empty() && !out_.failed()) {
      Level& top = stack.back();
      if (top.nextSubdirectory == top.subdirectories.size()) {
        dosPath_.resize(top.parentPathLength);
        stack.pop_back();
        continue;
      }
      if (os::breakRequested()) return;
      const std::string& name = top.subdirectories[top.nextSubdirectory++];
      Level& child = stack.emplace_back();  // a deque keeps `top` where it is
      if (!enter(top, name, child)) {
        stack.pop_back();
        continue;
      }
      child.parentPathLength = dosPath_.size();
      dosPath_ += '\\';
      dosPath_ += name;
      listDirectory(child);
    }
  }

  std::uint64_t fileCount() const { return fileCount_; }
  std::uint64_t totalBytes() const { return totalBytes_; }

 private:
  // Opens a subdirectory unless it is a link, lies on another file system,
  // is hidden, or its DOS path would not fit a listing line.
  bool enter(const Level& parent, const std::string& name, Level& child) {
    std::size_t headerLength = kListingHeaderPrefix.size() + dosPath_.size() + 1 + name.size();
    if (headerLength > kMaxLineLength) return false;
    if (!child.dir.openChild(parent.dir, name)) return false;
    auto facts = child.dir.stat();
    if (!facts || facts->device != device_) return false;
    HostEntryFacts directory;
    directory.isDirectory = true;
    return !(entryAttributes(parent.dir, name, directory, &child.dir) & kAttrHidden);
  }

  // Reads one directory: its X files go into the listing at once, its
  // subdirectories are kept for the walk.
  void listDirectory(Level& level) {
    files_.clear();
    os::DirEntry entry;
    while (level.dir.readEntry(entry)) {
      switch (entry.type) {
        case os::EntryType::other:
          break;
        case os::EntryType::regular:
          if (isListableXFileName(entry.name)) considerFile(level.dir, entry.name, std::nullopt);
          break;
        case os::EntryType::directory:
          if (isEnterableDirectoryName(entry.name)) level.subdirectories.emplace_back(entry.name);
          break;
        case os::EntryType::unknown:
          considerUnknown(level, entry.name);
          break;
      }
    }
    std::sort(level.subdirectories.begin(), level.subdirectories.end());
    if (files_.empty()) return;
    std::sort(files_.begin(), files_.end(), byName);
    out_.line(listingHeaderLine(dosPath_.size() == 2 ? dosPath_ + '\\' : dosPath_));
    for (const ListedFile& file : files_) {
      out_.line(listingEntryLine(file.name, file.size, stampOf(file.modified)));
      ++fileCount_;
      totalBytes_ += file.size;
    }
  }

  // A link, or an entry of a file system that does not tell types. Only an X
  // name is worth a stat; any other may be a directory, which opening it
  // without following links finds out.
  void considerUnknown(Level& level, std::string_view name) {
    if (!isListableXFileName(name)) {
      if (isEnterableDirectoryName(name)) level.subdirectories.emplace_back(name);
      return;
    }
    auto facts = level.dir.statChild(name);
    if (!facts) return;
    if (facts->isRegular) considerFile(level.dir, name, facts);
    else if (facts->isDirectory && isEnterableDirectoryName(name))
      level.subdirectories.emplace_back(name);
  }

  void considerFile(const os::Directory& dir, std::string_view name,
                    std::optional<os::EntryStat> facts) {
    if (!facts) facts = dir.statChild(name);
    if (!facts || !facts->isRegular) return;
    if (entryAttributes(dir, name, HostEntryFacts{}) & (kAttrHidden | kAttrSystem)) return;
    files_.push_back({std::string(name), facts->size, facts->modified});
  }

  ListingWriter& out_;
  std::string dosPath_;  // "C:" for the root, else "C:\A\B"
  std::uint64_t device_ = 0;
  std::vector<ListedFile> files_;  // one directory's X files, reused
  std::uint64_t fileCount_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace

ListingResult listTree(char drive, const std::string& hostRoot, const std::string& listingPath) {
  ListingResult result;
  ListingWriter out;
  // A file that cannot be made fit for writing stays as it is: no listing.
  if (!out.create(listingPath)) return result;
  result.created = true;
  os::setRemoveOnSignal(listingPath);
  TreeLister lister(drive, out);
  lister.run(hostRoot);
  out.line(listingSummaryLine(lister.fileCount(), lister.totalBytes()));
  out.finish();
  if (out.failed()) {
    // Cut short, it would pass for a listing that found less than there is.
    removeWritableFile(listingPath);
    result.error = out.error();
  } else {
    result.complete = true;
  }
  os::setRemoveOnSignal("");
  return result;
}

ListingResult listDrive(const DriveTable& drives, char drive, const std::string& listingPath) {
  return listTree(drive, drives.roots[std::size_t(drive - 'A')], listingPath);
}

}  // namespace vorna
