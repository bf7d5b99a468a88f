#include "platform/volume/folder/folder_attributes.h"

namespace vorna {
namespace {

constexpr std::uint8_t kTakenFromDosAttrib =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// DOSBox-X writes the hidden and system bits as the sidecar's size; its
// lowest bit turns the archive bit around, which is clear here without one.
std::uint8_t sidecarBits(std::uint64_t size) {
  std::uint8_t bits = std::uint8_t(size & (kAttrHidden | kAttrSystem));
  if (size & 1) bits ^= kAttrArchive;
  return bits;
}

}  // namespace

bool isAttributeSidecarName(std::string_view name) {
  return name.size() >= kAttributeSidecarPrefix.size() &&
         name.substr(0, kAttributeSidecarPrefix.size()) == kAttributeSidecarPrefix;
}

DosBitsSource dosBitsSource(std::string_view name, const FolderEntryFacts& facts) {
  if (facts.fileSystemBits) return DosBitsSource::fileSystem;
  if (facts.dosAttrib && bitsFromDosAttrib(*facts.dosAttrib)) return DosBitsSource::dosAttrib;
  if (facts.sidecarSize) return DosBitsSource::sidecar;
  if (!name.empty() && name[0] == '.') return DosBitsSource::dotName;
  return DosBitsSource::none;
}

std::uint8_t dosAttributes(std::string_view name, const FolderEntryFacts& facts) {
  std::uint8_t bits = 0;
  switch (dosBitsSource(name, facts)) {
    case DosBitsSource::fileSystem:
      // The file system keeps the real bits (a FAT mount, Windows); nothing else is consulted.
      bits = *facts.fileSystemBits & kTakenFromDosAttrib;
      return facts.isDirectory ? std::uint8_t(bits | kAttrDirectory) : bits;
    case DosBitsSource::dosAttrib:
      bits = *bitsFromDosAttrib(*facts.dosAttrib);
      break;
    case DosBitsSource::sidecar:
      bits = sidecarBits(*facts.sidecarSize);
      break;
    case DosBitsSource::dotName:
      bits = kAttrHidden;  // how Wine shows a dot name
      break;
    case DosBitsSource::none:
      break;
  }
  if (!facts.ownerMayWrite) bits |= kAttrReadOnly;
  if (facts.isDirectory) bits |= kAttrDirectory;
  return bits;
}

}  // namespace vorna
