/*
 * Lets the bits that the volume itself keeps win over the user.DOSATTRIB text, which is asked for
 * only when there are none, then has dosAttributes work out the byte.
 */
#include "platform/entry_attributes.h"

#include <optional>
#include <string>

namespace vorna {

std::uint8_t entryAttributes(const os::Directory& parent, std::string_view name,
                             HostEntryFacts facts, const os::Directory* self,
                             bool volumeMayKeepBits) {
  if (volumeMayKeepBits) facts.volumeBits = parent.childFileSystemDosBits(name);
  std::optional<std::string> attrib;
  if (!facts.volumeBits) attrib = self ? self->dosAttrib() : parent.childDosAttrib(name);
  // A view into `attrib`, which therefore has to outlive the dosAttributes call.
  if (attrib) facts.dosAttrib = std::string_view(*attrib);
  return dosAttributes(name, facts);
}

}  // namespace vorna
