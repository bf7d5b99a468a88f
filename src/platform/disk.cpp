#include "platform/disk.h"

#include <algorithm>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"
#include "platform/entry_attributes.h"
#include "platform/os/directory.h"
#include "platform/os/host_path.h"

namespace vorna {
namespace {

// Longer text is cut to these many bytes, not refused.
constexpr std::size_t kSearchPatternLimit = 256;
constexpr std::size_t kAttributePathLimit = 255;

bool endsInDirectoryMark(std::string_view text) {
  return !text.empty() && (text.back() == ':' || text.back() == '\\' || text.back() == '/');
}

// The limit is applied first, so a NUL past it plays no part. When there is no NUL, find gives
// npos and the whole cut text is kept. The result still points into the caller's bytes, which must
// outlive it.
std::string_view upToNul(std::string_view text, std::size_t limit) {
  text = text.substr(0, limit);
  return text.substr(0, text.find('\0'));
}

bool isDirectoryEntry(const os::Directory& dir, const os::DirEntry& entry) {
  if (entry.type != os::EntryType::unknown) return entry.type == os::EntryType::directory;
  auto st = dir.statChild(entry.name);
  return st && st->isDirectory;
}

constexpr std::string_view kSearchFor = "search for";

}  // namespace

Disk::Disk(DriveTable table, PortNote tellPort)
    : table_(std::move(table)), tellPort_(std::move(tellPort)), failures_(tellPort_) {}

// The directory that the component `name` names inside `parent`: the exact
// name when that is a directory, else the first directory in byte order
// whose name matches it by DOS's fields (letter case aside, a trailing "."
// an empty extension). A directory that may be entered but not read answers
// for the exact name alone. A directory that cannot be read for a reason
// DOS has no answer for is told of, and answers as far as it was read.
std::optional<std::string> Disk::findDirectory(const std::string& parent, const std::string& name,
                                               std::string_view dosPath) const {
  os::Directory dir;
  if (isAttributeSidecarName(name)) return std::nullopt;
  if (!dir.open(parent)) {
    failures_.failed(kSearchFor, dosPath, parent, dir.takeError());
    return std::nullopt;
  }
  auto exact = dir.statChild(name);
  if (exact && exact->isDirectory) return joinHostPath(parent, name);
  if (failures_.failed(kSearchFor, dosPath, joinHostPath(parent, name), dir.takeError()))
    return std::nullopt;
  std::string best;
  bool found = false;
  os::DirEntry entry;
  while (dir.readEntry(entry)) {
    if (!nameMatchesPattern(entry.name, name) || isAttributeSidecarName(entry.name)) continue;
    if (found && entry.name >= std::string_view(best)) continue;
    if (!isDirectoryEntry(dir, entry)) continue;
    best = std::string(entry.name);
    found = true;
  }
  if (failures_.failed(kSearchFor, dosPath, parent, dir.takeError())) return std::nullopt;
  if (!found) return std::nullopt;
  return joinHostPath(parent, best);
}

void Disk::tellSearchFailure(DirectorySearch& search, std::string_view dosPath) const {
  if (auto failure = search.takeFailure())
    failures_.failed(kSearchFor, dosPath, failure->hostPath, failure->error);
}

void Disk::noteUnmappedDrive(char drive) const {
  std::size_t index = std::size_t(drive - 'A');
  std::uint32_t bit = std::uint32_t(1) << index;
  if (table_.mapped[index] || (notedDrives_ & bit)) return;
  notedDrives_ |= bit;
  if (!tellPort_) return;
  std::string line = "vornachk: drive ";
  line += drive;
  line += ": is not mapped (VORNACHK_DRIVE_";
  line += drive;
  line += (table_.emptyVariables & bit) ? " is empty" : " is not set";
  line += "), so its root is /";
  tellPort_(line);
}

bool Disk::insideCurrentDirectory(const DosPath& path) const {
  const std::vector<std::string>& current = table_.currentDirectory;
  return path.drive == table_.currentDrive && path.directories.size() >= current.size() &&
         std::equal(current.begin(), current.end(), path.directories.begin());
}

std::optional<HostLocation> Disk::locate(std::string_view dosPath) const {
  auto resolved = resolveDosPath(table_, dosPath);
  if (!resolved) return std::nullopt;
  noteUnmappedDrive(resolved->drive);
  std::string directory = table_.roots[std::size_t(resolved->drive - 'A')];
  auto component = resolved->directories.begin();
  if (insideCurrentDirectory(*resolved)) {
    directory = table_.currentHostDirectory;
    component += std::ptrdiff_t(table_.currentDirectory.size());
  }
  for (; component != resolved->directories.end(); ++component) {
    if (hasWildcards(*component)) return std::nullopt;  // DOS takes them in the last name only
    auto next = findDirectory(directory, *component, dosPath);
    if (!next) return std::nullopt;
    directory = std::move(*next);
  }
  return HostLocation{std::move(directory), std::move(resolved->last)};
}

std::optional<std::string> Disk::hostFileFor(std::string_view dosPath) const {
  auto where = locate(dosPath);
  if (!where || where->last.empty() || hasWildcards(where->last)) return std::nullopt;
  std::string path = joinHostPath(where->directory, "");
  // Names that differ only in case are one name to DOS, but several files
  // here. The file opened is the one the probes saw: the name as written
  // when that is a normal file (a name a search just gave, say), else the
  // first normal file in search order. Opening does not care for hidden or
  // system bits, so such a file is taken when no normal one matches.
  std::optional<HostCallFailure> failure;
  auto exact = attributesOfEntry(where->directory, where->last, failure);
  if (failure) {
    failures_.failed(kSearchFor, dosPath, failure->hostPath, failure->error);
    return std::nullopt;
  }
  bool exactIsFile = exact && !(*exact & kAttrDirectory);
  if (exactIsFile && searchMaskAdmits(0, *exact)) return path + where->last;
  DirectorySearch search;
  auto hit = search.first(*where, 0);
  tellSearchFailure(search, dosPath);
  if (hit) return path + hit->name;
  if (exactIsFile) return path + where->last;
  hit = search.first(*where, kAttrHidden | kAttrSystem);
  tellSearchFailure(search, dosPath);
  if (hit) return path + hit->name;
  return std::nullopt;
}

std::string Disk::hostPathInCurrentDirectory(std::string_view name) const {
  return joinHostPath(table_.currentHostDirectory, name);
}

std::string Disk::findFirst(std::string_view pattern, std::uint8_t mask) {
  std::string text(upToNul(pattern, kSearchPatternLimit));
  if (endsInDirectoryMark(text)) text += "*.*";
  currentSearch_.clear();
  currentPattern_ = text;
  auto where = locate(text);
  if (!where) return {};
  auto hit = currentSearch_.first(*where, mask);
  tellSearchFailure(currentSearch_, currentPattern_);
  return hit ? hit->name : std::string();
}

std::string Disk::findNext() {
  auto hit = currentSearch_.next();
  tellSearchFailure(currentSearch_, currentPattern_);
  return hit ? hit->name : std::string();
}

std::optional<std::uint8_t> Disk::attributeOf(std::string_view path) const {
  std::string_view text = upToNul(path, kAttributePathLimit);
  if (hasWildcards(text) || endsInDirectoryMark(text)) return std::nullopt;
  auto where = locate(text);
  if (!where) return std::nullopt;
  DirectorySearch own;  // leaves the current search alone
  auto hit = own.first(*where, 0x37);
  tellSearchFailure(own, text);
  if (!hit) return std::nullopt;
  return hit->attributes;
}

// Goes through findFirst and so replaces the current search: called between two findNext calls, it
// makes the second go on with the probe's matches. entryExists does the same.
bool Disk::fileExists(std::string_view path) { return !findFirst(path, 0).empty(); }

bool Disk::entryExists(std::string_view path) { return !findFirst(path, kAttrDirectory).empty(); }

bool isDirectoryAttribute(std::uint8_t attributes) { return (attributes & kAttrDirectory) != 0; }

}  // namespace vorna
