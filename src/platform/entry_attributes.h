// The DOS attribute byte of one host directory entry, from what stat told of
// it and from the bits the host keeps for DOS.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/dos_attributes.h"
#include "platform/os/directory.h"

namespace vorna {

// `facts` holds what the caller learnt from stat; the DOS bits are added: the
// FAT driver's own on a FAT volume, else user.DOSATTRIB, read through `self`
// when the entry is a directory the caller holds open.
// `volumeMayKeepBits` false spares the question to the volume where the
// caller knows it keeps no bits (a walk stays on one volume).
std::uint8_t entryAttributes(const os::Directory& parent, std::string_view name,
                             HostEntryFacts facts, const os::Directory* self = nullptr,
                             bool volumeMayKeepBits = true);

}  // namespace vorna
