// The DOS attribute byte of a host entry, from what the host keeps for DOS:
// the bits of a FAT mount's driver or of Windows, user.DOSATTRIB as Samba and
// Wine keep it, DOSBox-X's sidecar files, the owner's write permission, and
// the dot-name rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_attrib_value.h"
#include "platform/dos/dos_attributes.h"

namespace vorna {

// DOSBox-X keeps the DOS bits of an entry of a host folder in a file beside
// it, this prefix and the entry's name, whose size carries the bits. DOS
// never sees these files.
inline constexpr std::string_view kAttributeSidecarPrefix = ".DBLOCALFILE_ATR_";
bool isAttributeSidecarName(std::string_view name);

// What the host tells about one entry.
struct FolderEntryFacts {
  bool isDirectory = false;
  bool ownerMayWrite = true;
  std::optional<std::string_view> dosAttrib;   // the raw xattr value, if any
  std::optional<std::uint8_t> fileSystemBits;  // the bits the file system itself keeps
  std::optional<std::uint64_t> sidecarSize;    // the size of its attribute sidecar, if any
};

// The attribute byte DOS would show for an entry called `name`. Without bits
// of the file system, a usable user.DOSATTRIB or a sidecar, a name that
// begins with "." is hidden, as Wine shows it.
std::uint8_t dosAttributes(std::string_view name, const FolderEntryFacts& facts);

// Where the hidden and system bits of an entry come from, in the order they
// are asked: the file system's own bits, user.DOSATTRIB, the sidecar file, a
// name beginning with ".", or none of them (the bits are clear).
enum class DosBitsSource { fileSystem, dosAttrib, sidecar, dotName, none };
DosBitsSource dosBitsSource(std::string_view name, const FolderEntryFacts& facts);

}  // namespace vorna
