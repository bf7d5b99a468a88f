#include "platform/disk/disk_trace.h"

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"
#include "platform/disk/drive_table.h"
#include "platform/volume/port_notes.h"

namespace vorna {
namespace {

constexpr std::uint8_t kAnyFile = kAttrHidden | kAttrSystem;
constexpr std::uint8_t kAnyEntry = kAttrHidden | kAttrSystem | kAttrDirectory;

std::string dosPathText(const DosPath& path) {
  std::string text(1, path.drive);
  text += ":\\";
  for (std::size_t i = 0; i < path.directories.size(); ++i) {
    if (i > 0) text += '\\';
    text += path.directories[i];
  }
  if (!path.last.empty()) {
    if (!path.directories.empty()) text += '\\';
    text += path.last;
  }
  return text;
}

// "a file", "a directory (hidden)", "a file (read-only, system)".
std::string entryKind(std::uint8_t attributes) {
  std::string kind = (attributes & kAttrDirectory) ? "a directory" : "a file";
  std::string bits;
  for (auto [bit, word] : {std::pair{kAttrReadOnly, "read-only"}, std::pair{kAttrHidden, "hidden"},
                           std::pair{kAttrSystem, "system"}}) {
    if (!(attributes & bit)) continue;
    if (!bits.empty()) bits += ", ";
    bits += word;
  }
  if (!bits.empty()) kind.append(" (").append(bits).append(")");
  return kind;
}

std::string_view hiddenWords(std::uint8_t attributes) {
  bool hidden = attributes & kAttrHidden, system = attributes & kAttrSystem;
  if (hidden && system) return "hidden and system";
  return hidden ? "hidden" : "system";
}

// Why DOS does not give the entry `entry` of `directory` to a search that
// admits `admits`: it is a directory, or its DOS bits hide it (where the
// volume tells more, where those bits come from).
std::string whyNotGiven(const Volume& volume, VolumePath directory, const VolumeEntry& entry,
                        std::uint8_t admits) {
  std::uint8_t refused = entry.attributes & kAnyEntry & ~admits;
  if (refused & kAttrDirectory) return "it is a directory";
  if (!refused) return "it was not there when DOS looked";
  if (!(entry.attributes & kAttrDirectory)) {
    if (auto hidden = volume.hiddenFile(directory, entry.name)) return hidden->why;
  }
  return "DOS sees it as " + std::string(hiddenWords(entry.attributes));
}

}  // namespace

// Each trace line is one line: a control byte in a path (a line feed in a
// VORNA.CTL line that DOS read as one, a tab, which is never trimmed) is
// shown as its hex value in angle brackets, "<0A>", which no DOS name holds.
void DiskTrace::tell(const std::string& text) const {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string line = "vornachk: trace: ";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      line += c;
      continue;
    }
    line.append(1, '<').append(1, kHex[byte >> 4]).append(1, kHex[byte & 0x0F]).append(1, '>');
  }
  notes_.tell(line);
}

void DiskTrace::start(const DriveTable& table) {
  on_ = true;
  std::optional<std::string> others;
  bool othersDiffer = false;
  for (std::size_t i = 0; i < 26; ++i) {
    const DriveLetter& letter = table.letters[i];
    std::string root = letter.volume->describe({});
    if (letter.variable == DriveVariable::given) {
      if (!letter.imageLayout.empty()) root.append(" (").append(letter.imageLayout).append(")");
      tell(std::string("drive ") + char('A' + i) + ": is " + root);
    } else if (!others) {
      others = std::move(root);
    } else if (*others != root) {
      othersDiffer = true;
    }
  }
  // The letters without a variable: the host root each, or (on Windows)
  // each the host's drive of its letter.
  if (others)
    tell(othersDiffer ? "every other drive is the host's drive of that letter"
                      : "every other drive is " + *others);
  const CurrentDirectory& current = table.current;
  DosPath here{current.drive, current.components, {}};
  if (!here.directories.empty()) {
    here.last = here.directories.back();
    here.directories.pop_back();
  }
  tell("current directory " + dosPathText(here) + " (" +
       table.volume(current.drive).describe(current.components) + ")");
  // An image has no host folder for them: they go to the process's own.
  if (table.writeVolume)
    tell("vornachk.log and vornachk.$$$ are written in the process's current directory (" +
         table.processDirectory + ")");
}

std::string DiskTrace::lookedUpText(const LookUpTrail& trail, const std::string* name) const {
  std::string text = dosPathText(*trail.resolved) + " -> ";
  if (!name) return text + trail.volume->describe(trail.reached);
  std::vector<std::string> path = trail.reached;
  path.push_back(*name);
  return text + trail.volume->describe(path);
}

std::string DiskTrace::whyNothing(const LookUpTrail& trail, std::uint8_t admits) const {
  if (!trail.missing.empty()) {
    if (trail.wildcardsOnTheWay) return "nothing (wildcards stand in the last name only)";
    // A file of that name is no directory to go through.
    auto file = trail.volume->search(trail.reached, trail.missing, kAnyFile);
    auto hit = file->next();
    file->takeFailure();
    if (hit) return "nothing (" + hit->name + " is a file, not a directory)";
    return "nothing (no directory " + trail.missing + ")";
  }
  const std::string& last = trail.resolved->last;
  if (last.empty()) return "nothing (a drive's root is no entry of a directory)";
  if (admits & kAttrVolume) return "nothing (there are no volume labels)";
  auto wide = trail.volume->search(trail.reached, last, kAnyEntry);
  auto hit = wide->next();
  wide->takeFailure();
  if (!hit) return "nothing (no entry matches " + last + ")";
  return "nothing (" + hit->name + " is there, but " +
         whyNotGiven(*trail.volume, trail.reached, *hit, admits) + ")";
}

void DiskTrace::searched(std::string_view written, const LookUpTrail& trail, std::uint8_t mask,
                         const VolumeEntry* first) const {
  if (!trail.resolved) {
    tell(std::string(written) + ": nothing (no drive " + std::string(written.substr(0, 2)) + ")");
    return;
  }
  if (first) {
    tell(lookedUpText(trail, &first->name) + ": " + entryKind(first->attributes));
    return;
  }
  tell(lookedUpText(trail, nullptr) + ": " + whyNothing(trail, mask));
}

void DiskTrace::opened(std::string_view written, const LookUpTrail& trail,
                       const std::string* name, bool open) const {
  if (trail.resolved && trail.missing.empty() && !name && hasWildcards(trail.resolved->last)) {
    tell(lookedUpText(trail, nullptr) + ": nothing (a file to open is named without wildcards)");
    return;
  }
  if (!trail.resolved || !name) {
    searched(written, trail, kAnyFile, nullptr);
    return;
  }
  tell(lookedUpText(trail, name) +
       (open ? ": a file, opened" : ": a file, which cannot be opened"));
}

void DiskTrace::notLookedUp(std::string_view written) const {
  tell(std::string(written) +
       ": not looked up (DOS gives no attributes for wildcards or a trailing \\ or :)");
}

void DiskTrace::listed(char drive, const Volume* volume, std::string_view listingPath,
                       bool complete) const {
  std::string text = "listing of drive ";
  text.append(1, drive).append(": -> ");
  if (!volume) {
    text.append("nothing (no drive ").append(1, drive).append(":), an empty ");
    tell(text.append(listingPath));
    return;
  }
  text += volume->describe({});
  text += complete ? ": written whole to " : ": not written whole to ";
  tell(text.append(listingPath));
}

}  // namespace vorna
