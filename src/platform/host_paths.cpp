#include "platform/host_paths.h"
#include "platform/host_path_join.h"

#include "platform/directory_search.h"
#include "platform/dos_attributes.h"
#include "platform/dos_name.h"
#include "platform/os.h"

namespace vorna {
namespace {

DriveTable buildDriveTable() {
  std::array<std::string, 26> mapped;
  for (std::size_t i = 0; i < 26; ++i) {
    char name[] = "VORNACHK_DRIVE_A";
    name[sizeof name - 2] = char('A' + i);
    auto value = os::environment(name);
    if (value && !value->empty())
      mapped[i] = os::canonicalPath(*value);
    else
      mapped[i] = os::unmappedDriveRoot(char('A' + i));
  }
  return makeDriveTable(mapped, os::workingDirectory());
}

// The directory named `name` inside `parent`: the exact name when that is a
// directory, else the first directory in byte order equal to it but for case.
std::optional<std::string> findDirectory(const std::string& parent, const std::string& name) {
  os::Directory dir;
  if (!dir.open(parent)) return std::nullopt;
  auto exact = dir.statChild(name);
  std::string best;
  bool found = false;
  if (exact && exact->isDirectory) {
    best = name;
    found = true;
  } else {
    os::DirEntry entry;
    while (dir.readEntry(entry)) {
      if (!sameNameIgnoringCase(entry.name, name)) continue;
      if (found && entry.name >= std::string_view(best)) continue;
      bool isDirectory = entry.type == os::EntryType::directory;
      if (entry.type == os::EntryType::unknown) {
        auto st = dir.statChild(entry.name);
        isDirectory = st && st->isDirectory;
      }
      if (!isDirectory) continue;
      best = std::string(entry.name);
      found = true;
    }
  }
  if (!found) return std::nullopt;
  return joinHostPath(parent, best);
}

}  // namespace

const DriveTable& driveTable() {
  static const DriveTable table = buildDriveTable();
  return table;
}

std::optional<HostLocation> locate(std::string_view dosPath) {
  const DriveTable& table = driveTable();
  auto resolved = resolveDosPath(table, dosPath);
  if (!resolved) return std::nullopt;
  std::string directory = table.roots[std::size_t(resolved->drive - 'A')];
  for (const std::string& component : resolved->directories) {
    if (hasWildcards(component)) return std::nullopt;  // DOS takes them in the last name only
    auto next = findDirectory(directory, component);
    if (!next) return std::nullopt;
    directory = std::move(*next);
  }
  return HostLocation{std::move(directory), std::move(resolved->last)};
}

std::optional<std::string> hostFileFor(std::string_view dosPath) {
  auto where = locate(dosPath);
  if (!where || where->last.empty() || hasWildcards(where->last)) return std::nullopt;
  std::string path = joinHostPath(where->directory, "");
  // Names that differ only in case are one name to DOS, but several files
  // here. The file opened is the one the probes saw: the name as written
  // when that is a normal file (a name a search just gave, say), else the
  // first normal file in search order. Opening does not care for hidden or
  // system bits, so such a file is taken when no normal one matches.
  auto exact = attributesOfEntry(where->directory, where->last);
  bool exactIsFile = exact && !(*exact & kAttrDirectory);
  if (exactIsFile && searchMaskAdmits(0, *exact)) return path + where->last;
  DirectorySearch search;
  if (auto hit = search.first(*where, 0)) return path + hit->name;
  if (exactIsFile) return path + where->last;
  if (auto hit = search.first(*where, kAttrHidden | kAttrSystem)) return path + hit->name;
  return std::nullopt;
}

}  // namespace vorna
