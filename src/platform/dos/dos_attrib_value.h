// What a user.DOSATTRIB value says: the DOS bits that Samba and Wine keep in
// an extended attribute of a host file. Pure, so that the folder volume reading
// its entries and the run writing its own files decide by the same rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// The bits a user.DOSATTRIB value carries, in either the "0x.." text form or
// the binary form that newer file servers write; nothing when the value is not
// usable. Only read-only, hidden, system and archive are taken from it.
std::optional<std::uint8_t> bitsFromDosAttrib(std::string_view value);

// DOS never writes into nor deletes an entry whose read-only bit is set: the
// owner may not write it, or its user.DOSATTRIB says so.
bool isReadOnlyForDos(bool ownerMayWrite, const std::optional<std::string>& dosAttrib);

}  // namespace vorna
