// What the tests read back from a volume: a directory's entries whole, a
// file's bytes whole, with the status that ended the reading.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/fat/image_forms.h"
#include "platform/fat/file_system.h"

namespace vorna::fat::test {

struct Listing {
  std::vector<Entry> entries;
  Status status = Status::ok;  // what ended it: end, damaged or readFailed
  std::string problem;
};

inline Listing listDirectory(FileSystem& volume, std::uint32_t firstCluster = 0,
                             std::span<const std::uint32_t> ancestors = {}) {
  Listing listing;
  DirectoryReader reader = volume.openDirectory(firstCluster, ancestors);
  Entry entry;
  while ((listing.status = reader.next(entry)) == Status::ok) listing.entries.push_back(entry);
  listing.problem = reader.problem();
  return listing;
}

inline std::vector<std::string> namesOf(const Listing& listing) {
  std::vector<std::string> names;
  for (const Entry& entry : listing.entries) names.push_back(entry.name);
  return names;
}

inline const Entry* findEntry(const Listing& listing, const std::string& name) {
  for (const Entry& entry : listing.entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

struct Contents {
  std::string bytes;
  Status status = Status::ok;
  std::string problem;
};

// Reads the file in pieces of `piece` bytes, from its start to its end.
inline Contents readFile(FileSystem& volume, const Entry& entry, std::size_t piece = 700) {
  Contents contents;
  FileReader reader = volume.openFile(entry);
  std::vector<std::uint8_t> buffer(piece);
  for (std::uint64_t offset = 0;;) {
    std::size_t got = 0;
    contents.status = reader.read(offset, buffer, got);
    contents.bytes.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    offset += got;
    if (contents.status != Status::ok || got == 0) break;
  }
  contents.problem = reader.problem();
  return contents;
}

// A volume located and mounted; fails the test when either step fails.
struct Mounted {
  LocatedVolume located;
  MountResult mounted;
  FileSystem& operator*() { return *mounted.fileSystem; }
  FileSystem* operator->() { return mounted.fileSystem.get(); }
  explicit operator bool() const { return mounted.fileSystem != nullptr; }
  std::string problem() const {
    return located.source ? mounted.problem : located.problem;
  }
};

inline Mounted mountImage(BlockSource& image, unsigned partition = 0) {
  Mounted m;
  m.located = locateVolume(image, partition);
  if (m.located.source) m.mounted = FileSystem::mount(*m.located.source);
  return m;
}

}  // namespace vorna::fat::test
