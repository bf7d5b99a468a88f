// The DOS attribute byte of one host directory entry, from what stat told of
// it and from the bits the host keeps for DOS.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_attributes.h"
#include "platform/os/directory.h"

namespace vorna {

// `facts` holds what the caller learnt from stat; the DOS bits are added: the
// FAT driver's own on a FAT volume, else user.DOSATTRIB, read through `self`
// when the entry is a directory the caller holds open, else the size of the
// entry's attribute sidecar.
// `volumeMayKeepBits` false spares the question to the volume where the
// caller knows it keeps no bits (a walk stays on one volume);
// `mayHaveSidecar` false spares the look for a sidecar where the caller has
// read the whole directory and seen none.
std::uint8_t entryAttributes(const os::Directory& parent, std::string_view name,
                             HostEntryFacts facts, const os::Directory* self = nullptr,
                             bool volumeMayKeepBits = true, bool mayHaveSidecar = true);

// The facts entryAttributes decides on; `attrib` keeps the user.DOSATTRIB
// value that the facts point into.
HostEntryFacts entryFacts(const os::Directory& parent, std::string_view name,
                          HostEntryFacts facts, std::optional<std::string>& attrib,
                          const os::Directory* self = nullptr, bool volumeMayKeepBits = true,
                          bool mayHaveSidecar = true);

// The size of the regular file that keeps `name`'s bits beside it, if any.
std::optional<std::uint64_t> sidecarSize(const os::Directory& parent, std::string_view name);

}  // namespace vorna
