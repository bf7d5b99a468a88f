#include "platform/entry_attributes.h"

#include <optional>
#include <string>

namespace vorna {

std::optional<std::uint64_t> sidecarSize(const os::Directory& parent, std::string_view name) {
  std::string sidecar(kAttributeSidecarPrefix);
  sidecar.append(name);
  auto st = parent.statChild(sidecar);
  if (!st || !st->isRegular) return std::nullopt;
  return st->size;
}

HostEntryFacts entryFacts(const os::Directory& parent, std::string_view name,
                          HostEntryFacts facts, std::optional<std::string>& attrib,
                          const os::Directory* self, bool volumeMayKeepBits, bool mayHaveSidecar) {
  if (volumeMayKeepBits) facts.volumeBits = parent.childVolumeDosBits(name);
  if (facts.volumeBits) return facts;
  attrib = self ? self->dosAttrib() : parent.childDosAttrib(name);
  if (attrib) facts.dosAttrib = std::string_view(*attrib);
  // The sidecar counts only where user.DOSATTRIB says nothing.
  if (mayHaveSidecar && !(attrib && bitsFromDosAttrib(*attrib)))
    facts.sidecarSize = sidecarSize(parent, name);
  return facts;
}

std::uint8_t entryAttributes(const os::Directory& parent, std::string_view name,
                             HostEntryFacts facts, const os::Directory* self,
                             bool volumeMayKeepBits, bool mayHaveSidecar) {
  std::optional<std::string> attrib;
  return dosAttributes(
      name, entryFacts(parent, name, facts, attrib, self, volumeMayKeepBits, mayHaveSidecar));
}

}  // namespace vorna
