/*
 * Answers DOS questions about files by turning a path into a volume, a directory on it and a last
 * name, then searching, looking up or opening there. The probes and opens get that place from
 * locate, which checks the directories on the way but not the last name. One search is shared
 * state: findFirst replaces it, and the existence checks run through findFirst, while attribute
 * queries and opens search on their own. Failures of a volume go to the notes and, where the
 * caller passes a flag, are marked there too.
 */
#include "platform/disk/disk.h"

#include <algorithm>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"
#include "platform/os/host_path.h"
#include "platform/disk/written_files.h"

namespace vorna {
namespace {

constexpr std::size_t kSearchPatternLimit = 256;
constexpr std::size_t kAttributePathLimit = 255;

bool endsInDirectoryMark(std::string_view text) {
  return !text.empty() && (text.back() == ':' || text.back() == '\\' || text.back() == '/');
}

// Cuts to `limit` characters first and then at the first NUL, so a NUL beyond the limit plays no
// part. Without a NUL, find gives npos and substr keeps the whole text.
std::string_view upToNul(std::string_view text, std::size_t limit) {
  text = text.substr(0, limit);
  return text.substr(0, text.find('\0'));
}

constexpr std::string_view kSearchFor = "search for";

}  // namespace

Disk::Disk(DriveTable table, PortNotes& notes)
    : table_(std::move(table)), notes_(notes), trace_(notes) {}

bool Disk::tellFailure(std::optional<VolumeFailure> failure, std::string_view dosPath,
                       bool* volumeFailed) const {
  if (!failure) return false;
  notes_.failed(kSearchFor, dosPath, *failure);
  // Set on failure but not cleared on success: the caller starts the flag at false and may pass
  // the same one through several calls.
  if (volumeFailed) *volumeFailed = true;
  return true;
}

// A directory on the way that the volume could not read is told of, and
// answers as not found.
std::optional<std::string> Disk::findDirectory(const Volume& volume, VolumePath parent,
                                               const std::string& name, std::string_view dosPath,
                                               bool* volumeFailed) const {
  auto found = volume.directoryNamed(parent, name);
  if (tellFailure(volume.takeFailure(), dosPath, volumeFailed)) return std::nullopt;
  return found;
}

void Disk::noteUnmappedDrive(char drive) const {
  // `drive` has to be a capital letter: 'C' shifts by 2 and gives the bit 4. The bit is kept in a
  // mutable field, as the const look-ups come through here and an unmapped letter is to be told of
  // once.
  std::uint32_t bit = std::uint32_t(1) << (drive - 'A');
  const DriveLetter& letter = table_.letter(drive);
  if (letter.mapped || (notedDrives_ & bit)) return;
  notedDrives_ |= bit;
  std::string line = "vornachk: drive ";
  line += drive;
  line += ": is not mapped (VORNACHK_DRIVE_";
  line += drive;
  line += letter.variable == DriveVariable::empty ? " is empty" : " is not set";
  line += "), so its root is /";
  notes_.tell(line);
}

// With C:\DAXL current, C:\DAXL\SUB\X lies inside and C:\OTHER\X does not. The size is tested
// before std::equal, which would otherwise read past the end of a shorter path. Names are compared
// byte for byte, so a path that spells them in another letter case is walked from the root
// instead.
bool Disk::insideCurrentDirectory(const DosPath& path) const {
  const std::vector<std::string>& current = table_.current.components;
  return path.drive == table_.current.drive && path.directories.size() >= current.size() &&
         std::equal(current.begin(), current.end(), path.directories.begin());
}

std::optional<DiskLocation> Disk::locate(std::string_view dosPath) const {
  return locate(dosPath, nullptr, nullptr);
}

// A result says that the directories on the way are there, not that the last name exists; that
// name may be empty or a pattern. `trail` and `volumeFailed` may each be null.
std::optional<DiskLocation> Disk::locate(std::string_view dosPath, LookUpTrail* trail,
                                         bool* volumeFailed) const {
  auto resolved = resolveDosPath(table_.current, dosPath);
  if (trail) trail->resolved = resolved;
  if (!resolved) return std::nullopt;
  noteUnmappedDrive(resolved->drive);
  DiskLocation where;
  where.volume = &table_.volume(resolved->drive);
  // Where the walk stopped, and at which component.
  auto stoppedAt = [&](const std::string& component, bool wildcards) {
    if (!trail) return;
    trail->volume = where.volume;
    trail->reached = where.directory;
    trail->missing = component;
    trail->wildcardsOnTheWay = wildcards;
  };
  auto component = resolved->directories.begin();
  if (insideCurrentDirectory(*resolved)) {
    // The current directory is there: its components need no look-up (and
    // the volume reaches it however deep it lies).
    component += std::ptrdiff_t(table_.current.components.size());
    where.directory = table_.current.components;
  }
  for (; component != resolved->directories.end(); ++component) {
    if (hasWildcards(*component)) {  // DOS takes them in the last name only
      stoppedAt(*component, true);
      return std::nullopt;
    }
    auto next = findDirectory(*where.volume, where.directory, *component, dosPath, volumeFailed);
    if (!next) {
      stoppedAt(*component, false);
      return std::nullopt;
    }
    where.directory.push_back(std::move(*next));
  }
  where.last = std::move(resolved->last);
  // The directory compared is the one the walk arrived at, in stored names, so a path written from
  // the root counts as well as a bare name.
  if (table_.writeVolume && isWrittenFileName(where.last) &&
      resolved->drive == table_.current.drive && where.directory == table_.current.components) {
    // The current directory is on an image: the run's own two files are the host's.
    where.volume = table_.writeVolume.get();
    where.directory.clear();
  }
  // Set after the switch above, so that the trace names the volume that will really be asked.
  if (trail) {
    trail->volume = where.volume;
    trail->reached = where.directory;
  }
  return where;
}

// Names that differ only in case are one name to DOS, but several files on
// a host folder. The file opened is the one the probes saw: the name as
// written when that is a normal file (a name a search just gave, say), else
// the first normal file in search order. Opening does not care for hidden or
// system bits, so such a file is taken when no normal one matches.
std::optional<std::string> Disk::chosenFile(const DiskLocation& where, std::string_view dosPath,
                                            bool* volumeFailed) const {
  // An empty last name or a pattern picks out no single file.
  if (where.last.empty() || hasWildcards(where.last)) return std::nullopt;
  const Volume& volume = *where.volume;
  auto exact = volume.lookUp(where.directory, where.last);
  if (tellFailure(volume.takeFailure(), dosPath, volumeFailed)) return std::nullopt;
  bool exactIsFile = exact && !isDirectoryAttribute(exact->attributes);
  // An exact match that is hidden or system is held back for now. If `Data` is hidden and `DATA`
  // is normal, asking for `Data` opens `DATA`, the one that a search for normal files reports;
  // only when there is no normal match does the hidden `Data` get its turn below.
  if (exactIsFile && searchMaskAdmits(0, exact->attributes)) return where.last;
  auto firstName = [&](std::uint8_t mask) -> std::optional<std::string> {
    auto search = volume.search(where.directory, where.last, mask);
    auto hit = search->next();
    tellFailure(search->takeFailure(), dosPath, volumeFailed);
    if (!hit) return std::nullopt;
    return std::move(hit->name);
  };
  if (auto name = firstName(0)) return name;
  if (exactIsFile) return where.last;
  return firstName(kAttrHidden | kAttrSystem);
}

std::unique_ptr<VolumeFile> Disk::openFile(std::string_view dosPath, bool* volumeFailed) const {
  // The trail exists only while tracing is on; otherwise locate gets a null pointer and skips its
  // bookkeeping.
  std::optional<LookUpTrail> trail;
  if (trace_.on()) trail.emplace();
  auto where = locate(dosPath, trail ? &*trail : nullptr, volumeFailed);
  std::optional<std::string> name;
  if (where) name = chosenFile(*where, dosPath, volumeFailed);
  if (!name) {
    if (trail) trace_.opened(dosPath, *trail, nullptr, false);
    return nullptr;
  }
  // Opens the name chosenFile settled on, which can differ in letter case from the one in
  // `dosPath`.
  auto file = where->volume->open(where->directory, *name);
  if (auto failure = where->volume->takeFailure()) {
    notes_.failed("open", dosPath, *failure);
    if (volumeFailed) *volumeFailed = true;
  }
  if (trail) trace_.opened(dosPath, *trail, &*name, file != nullptr);
  return file;
}

std::string Disk::hostPathInCurrentDirectory(std::string_view name) const {
  return joinHostPath(table_.writeDirectory, name);
}

// `name` has to be a bare file name, as it is used as the last component without being resolved.
// The look-up happens on the write volume when there is one, since the path handed back is joined
// to the write directory.
std::optional<std::string> Disk::hostPathOfFileInCurrentDirectory(std::string_view name) const {
  DiskLocation where;
  where.volume = &table_.volume(table_.current.drive);
  where.directory = table_.current.components;
  if (table_.writeVolume) {
    where.volume = table_.writeVolume.get();
    where.directory.clear();
  }
  where.last = std::string(name);
  auto stored = chosenFile(where, name, nullptr);
  if (!stored) return std::nullopt;
  return hostPathInCurrentDirectory(*stored);
}

std::string Disk::findFirst(std::string_view pattern, std::uint8_t mask, bool* volumeFailed) {
  std::string text(upToNul(pattern, kSearchPatternLimit));
  if (endsInDirectoryMark(text)) text += "*.*";
  // The old search goes before the new path is even looked at. When locate finds nothing, there is
  // then no current search, and findNext gives empty text rather than names left from the earlier
  // pattern.
  currentSearch_.reset();
  currentPattern_ = text;
  std::optional<LookUpTrail> trail;
  if (trace_.on()) trail.emplace();
  auto where = locate(text, trail ? &*trail : nullptr, volumeFailed);
  if (where) currentSearch_ = where->volume->search(where->directory, where->last, mask);
  auto hit = nextEntry(volumeFailed);
  if (trail) trace_.searched(text, *trail, mask, hit ? &*hit : nullptr);
  return hit ? std::move(hit->name) : std::string();
}

// Shared by the first and the later steps of a search. The pattern is kept in currentPattern_
// because a volume may fail many entries in, when the caller's text is no longer at hand.
std::optional<VolumeEntry> Disk::nextEntry(bool* volumeFailed) {
  if (!currentSearch_) return std::nullopt;
  auto hit = currentSearch_->next();
  tellFailure(currentSearch_->takeFailure(), currentPattern_, volumeFailed);
  return hit;
}

std::string Disk::findNext() {
  auto hit = nextEntry();
  return hit ? std::move(hit->name) : std::string();
}

std::optional<std::uint8_t> Disk::attributeOf(std::string_view path) const {
  std::string_view text = upToNul(path, kAttributePathLimit);
  if (hasWildcards(text) || endsInDirectoryMark(text)) {
    if (trace_.on()) trace_.notLookedUp(text);
    return std::nullopt;
  }
  std::optional<LookUpTrail> trail;
  if (trace_.on()) trail.emplace();
  auto where = locate(text, trail ? &*trail : nullptr, nullptr);
  std::optional<VolumeEntry> hit;
  if (where) {
    // A search of its own leaves the current one alone.
    auto own = where->volume->search(where->directory, where->last, 0x37);
    hit = own->next();
    tellFailure(own->takeFailure(), text);
  }
  if (trail) trace_.searched(text, *trail, 0x37, hit ? &*hit : nullptr);
  if (!hit) return std::nullopt;
  return hit->attributes;
}

// Replaces the run's current search, so a call between findFirst and findNext makes findNext go on
// with this path's matches. The same holds for entryExists; attributeOf can be called there
// without that effect.
bool Disk::fileExists(std::string_view path, bool* volumeFailed) {
  return !findFirst(path, 0, volumeFailed).empty();
}

bool Disk::entryExists(std::string_view path) { return !findFirst(path, kAttrDirectory).empty(); }

bool isDirectoryAttribute(std::uint8_t attributes) { return (attributes & kAttrDirectory) != 0; }

}  // namespace vorna
