// What a host directory entry is to DOS, and its DOS attribute byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/listing_format.h"
#include "platform/os/directory.h"
#include "platform/volume/call_failure.h"
#include "platform/volume/folder/folder_attributes.h"
#include "platform/volume/volume.h"

namespace vorna {

// Only regular files and directories are entries for DOS; a symbolic link
// counts as what it points to. FIFOs, sockets, devices and dangling links
// are none.
enum class FolderEntryKind { none, file, directory, unknown };

// By the type that reading the directory gave: `unknown` for a link or for a
// file system that tells no types, which stat decides.
FolderEntryKind kindByType(os::EntryType type);
// By what stat (links followed) told, or nothing when stat failed.
FolderEntryKind kindByStat(const std::optional<os::EntryStat>& stat);

// `facts` holds what the caller learnt from stat; the DOS bits are added: the
// FAT driver's own on a FAT mount (and Windows'), else user.DOSATTRIB, read
// through `self` when the entry is a directory the caller holds open, else
// the size of the entry's attribute sidecar.
// `fileSystemMayKeepBits` false spares the question to the file system where
// the caller knows it keeps no bits (a walk stays on one file system);
// `mayHaveSidecar` false spares the look for a sidecar where the caller has
// read the whole directory and seen none.
std::uint8_t entryAttributes(const os::Directory& parent, std::string_view name,
                             FolderEntryFacts facts, const os::Directory* self = nullptr,
                             bool fileSystemMayKeepBits = true, bool mayHaveSidecar = true);

// The facts entryAttributes decides on; `attrib` keeps the user.DOSATTRIB
// value that the facts point into.
FolderEntryFacts entryFacts(const os::Directory& parent, std::string_view name,
                          FolderEntryFacts facts, std::optional<std::string>& attrib,
                          const os::Directory* self = nullptr, bool fileSystemMayKeepBits = true,
                          bool mayHaveSidecar = true);

// The size of the regular file that keeps `name`'s bits beside it, if any.
std::optional<std::uint64_t> sidecarSize(const os::Directory& parent, std::string_view name);

// How a host time (seconds since the epoch) shows in the listing: the local
// date and clock.
ListingStamp folderListingStamp(std::int64_t modified);

}  // namespace vorna
