// Directories on Windows: one search, FindFirstFileExW on "path\*", then
// FindNextFileW. The entry last given keeps its find data, and its name as
// the narrow calls would give it, so asking about it costs no call.
#include "platform/os/directory.h"

#include "platform/os/host_path.h"
#include "platform/os/win32/win32_common.h"

namespace vorna::os {

using namespace win32;

struct Directory::State {
  bool open = false;
  std::string path;
  HANDLE search = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  char name[kNameBytes] = {};  // data's name in the program's bytes
  std::size_t nameSize = 0;
  bool pending = false;  // data holds an entry not given yet
  bool given = false;    // data describes the entry given last
  bool volumeKnown = false;
  DWORD volume = 0;
};

namespace {

bool isDotName(const WCHAR* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Whether `name` is the entry given last, whose find data answers for it.
bool isGivenEntry(const Directory::State& s, std::string_view name) {
  return s.given && name == std::string_view(s.name, s.nameSize);
}

// The attributes of the entry named `name`, from the find data when it is
// the entry given last.
std::optional<DWORD> childAttributes(const Directory::State& s, std::string_view name,
                                     const std::string& child) {
  if (isGivenEntry(s, name)) return s.data.dwFileAttributes;
  DWORD attributes = ::GetFileAttributesW(widePath(child).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

// Starts the search of `hostPath`, a directory, in `s`.
bool startSearch(Directory::State& s, const std::string& hostPath) {
  s = Directory::State{};
  // No short 8.3 names (nothing here asks for them), and entries fetched in
  // large batches: both make a search of a large folder much cheaper.
  s.search = ::FindFirstFileExW(widePath(joinHostPath(hostPath, "*")).c_str(), FindExInfoBasic,
                                &s.data, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
  if (s.search == INVALID_HANDLE_VALUE) {
    // Only an empty root has no entry at all; anything else cannot be read.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  } else {
    s.pending = true;
  }
  s.open = true;
  s.path = hostPath;
  return true;
}

// Whether a volume is mounted on the directory, or that cannot be told.
// Windows mounts volumes on reparse points, which openChild never enters,
// but Wine shows each Unix file system mounted below a drive's root as a
// volume of its own.
bool mayBeVolumeRoot(const std::string& hostPath) {
  std::wstring path = widePath(hostPath);
  std::wstring root(path.size() + 2, L'\0');
  if (!::GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size()))) return true;
  root.resize(root.find(L'\0'));
  auto withoutSeparator = [](std::wstring_view text) {
    while (!text.empty() && text.back() == L'\\') text.remove_suffix(1);
    return text.size();
  };
  return withoutSeparator(root) >= withoutSeparator(path);
}

// Starts the search of the directory at `hostPath`, which must be one (and,
// where `refuseLinks`, no symbolic link or junction); the error of the call
// that failed is noted.
bool startSearchAt(std::unique_ptr<Directory::State>& state, CallError& error,
                   const std::string& hostPath, bool refuseLinks) {
  DWORD attributes = ::GetFileAttributesW(widePath(hostPath).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (refuseLinks && isLink(attributes)) ||
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error.note(attributes == INVALID_FILE_ATTRIBUTES ? int(::GetLastError()) : 0);
    return false;
  }
  if (!state) state = std::make_unique<Directory::State>();
  if (startSearch(*state, hostPath)) return true;
  error.note(int(::GetLastError()));
  return false;
}

}  // namespace

Directory::Directory() = default;
Directory::~Directory() { close(); }

bool Directory::isOpen() const { return state_ && state_->open; }

bool Directory::listable() const { return isOpen(); }

bool Directory::open(const std::string& hostPath) {
  close();
  return startSearchAt(state_, error_, hostPath, false);
}

bool Directory::openChild(const Directory& parent, std::string_view name) {
  close();
  if (!parent.isOpen() || holdsWin32Wildcard(name)) return false;
  std::string child = joinHostPath(parent.state_->path, name);
  // A symbolic link or junction is not entered.
  if (!startSearchAt(state_, error_, child, true)) return false;
  // Such a directory lies on its parent's volume unless one is mounted on
  // it. Asking the volume itself is the dearest call of a walk under Wine:
  // a round trip to its mount manager for every directory.
  if (parent.state_->volumeKnown && !mayBeVolumeRoot(child)) {
    state_->volume = parent.state_->volume;
    state_->volumeKnown = true;
  }
  return true;
}

// Windows asks about entries by path: the duplicate is the path, with a
// search that gives nothing.
bool Directory::duplicate(const Directory& other) {
  close();
  if (!other.isOpen()) return false;
  if (!state_) state_ = std::make_unique<State>();
  *state_ = State{};
  state_->open = true;
  state_->path = other.state_->path;
  state_->volume = other.state_->volume;
  state_->volumeKnown = other.state_->volumeKnown;
  return true;
}

bool Directory::fileSystemKeepsDosBits() const { return isOpen(); }

void Directory::close() {
  if (!state_) return;
  State& s = *state_;
  if (s.search != INVALID_HANDLE_VALUE) ::FindClose(s.search);
  s.search = INVALID_HANDLE_VALUE;
  s.open = s.pending = s.given = s.volumeKnown = false;
}

bool Directory::readEntry(DirEntry& entry) {
  if (!isOpen()) return false;
  State& s = *state_;
  for (;;) {
    s.given = false;
    if (!s.pending) {
      if (s.search == INVALID_HANDLE_VALUE) return false;
      if (!::FindNextFileW(s.search, &s.data)) {
        if (::GetLastError() != ERROR_NO_MORE_FILES) error_.note(int(::GetLastError()));
        return false;
      }
    }
    s.pending = false;
    if (isDotName(s.data.cFileName)) continue;
    s.nameSize = narrowName(s.data.cFileName, s.name);
    if (s.nameSize == 0) continue;  // no name the program could ask for
    DWORD attributes = s.data.dwFileAttributes;
    entry.name = std::string_view(s.name, s.nameSize);
    if (isLink(attributes))
      entry.type = EntryType::unknown;  // what it reaches decides
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      entry.type = EntryType::directory;
    else if (attributes & FILE_ATTRIBUTE_DEVICE)
      entry.type = EntryType::other;
    else
      entry.type = EntryType::regular;
    s.given = true;
    return true;
  }
}

std::optional<EntryStat> Directory::stat() const {
  if (!isOpen()) return std::nullopt;
  State& s = *state_;
  auto followed = followedFacts(s.path);
  if (!followed) return std::nullopt;
  // The volume is kept for statChild and for the subdirectories.
  s.volume = DWORD(followed->facts.device);
  s.volumeKnown = true;
  return followed->facts;
}

std::optional<std::uint64_t> Directory::deviceId() const {
  if (!isOpen()) return std::nullopt;
  State& s = *state_;
  if (!s.volumeKnown) {
    auto own = followedFacts(s.path);
    if (!own) return std::nullopt;
    s.volume = DWORD(own->facts.device);
    s.volumeKnown = true;
  }
  return s.volume;
}

std::optional<EntryStat> Directory::statChild(std::string_view name) const {
  if (!isOpen() || name.empty() || holdsWin32Wildcard(name)) return std::nullopt;
  State& s = *state_;
  if (!s.volumeKnown) {
    // Entries that are no links lie on the directory's own volume.
    auto own = followedFacts(s.path);
    s.volume = own ? DWORD(own->facts.device) : 0;
    s.volumeKnown = own.has_value();
  }
  std::string child = joinHostPath(s.path, name);
  DWORD attributes;
  EntryStat facts;
  if (isGivenEntry(s, name)) {
    attributes = s.data.dwFileAttributes;
    facts = factsFromAttributes(attributes, joinHalves(s.data.nFileSizeHigh, s.data.nFileSizeLow),
                                s.data.ftLastWriteTime);
  } else {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(widePath(child).c_str(), GetFileExInfoStandard, &data)) {
      error_.note(int(::GetLastError()));
      return std::nullopt;
    }
    attributes = data.dwFileAttributes;
    facts = factsFromAttributes(attributes, joinHalves(data.nFileSizeHigh, data.nFileSizeLow),
                                data.ftLastWriteTime);
  }
  if (isLink(attributes)) {
    // A link counts as what it points to; a dangling one is nothing.
    auto followed = followedFacts(child);
    if (!followed) return std::nullopt;
    return followed->facts;
  }
  facts.device = s.volume;
  return facts;
}

// Windows keeps no user.DOSATTRIB: the real bits come from the volume.
std::optional<std::string> Directory::dosAttrib() const { return std::nullopt; }

std::optional<std::string> Directory::childDosAttrib(std::string_view) const {
  return std::nullopt;
}

std::optional<std::uint8_t> Directory::childFileSystemDosBits(std::string_view name) const {
  if (!isOpen() || name.empty() || holdsWin32Wildcard(name)) return std::nullopt;
  std::string child = joinHostPath(state_->path, name);
  auto attributes = childAttributes(*state_, name, child);
  if (!attributes) return std::nullopt;
  if (isLink(*attributes)) {
    auto followed = followedFacts(child);
    if (!followed) return std::nullopt;
    attributes = followed->attributes;
  }
  return std::uint8_t(*attributes & 0xFF);
}

}  // namespace vorna::os
