// DOS attribute bytes, and how they are derived from what a POSIX host keeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorna {

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolume = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;

// The bits a user.DOSATTRIB value carries, in either the "0x.." text form or
// the binary form that newer file servers write; nothing when the value is not
// usable. Only read-only, hidden, system and archive are taken from it.
std::optional<std::uint8_t> bitsFromDosAttrib(std::string_view value);

// DOSBox-X keeps the DOS bits of an entry of a host folder in a file beside
// it, this prefix and the entry's name, whose size carries the bits. DOS
// never sees these files.
inline constexpr std::string_view kAttributeSidecarPrefix = ".DBLOCALFILE_ATR_";
bool isAttributeSidecarName(std::string_view name);

// What the host tells about one entry.
struct HostEntryFacts {
  bool isDirectory = false;
  bool ownerMayWrite = true;
  std::optional<std::string_view> dosAttrib;  // the raw xattr value, if any
  std::optional<std::uint8_t> volumeBits;        // the bits the volume itself keeps
  std::optional<std::uint64_t> sidecarSize;      // the size of its attribute sidecar, if any
};

// The attribute byte DOS would show for an entry called `name`.
std::uint8_t dosAttributes(std::string_view name, const HostEntryFacts& facts);

// Where the hidden and system bits of an entry come from, in the order they
// are asked: the volume's own bits, user.DOSATTRIB, the sidecar file, a name
// beginning with ".", or none of them (the bits are clear).
enum class DosBitsSource { volume, dosAttrib, sidecar, dotName, none };
DosBitsSource dosBitsSource(std::string_view name, const HostEntryFacts& facts);

// DOS never writes into nor deletes an entry whose read-only bit is set: the
// owner may not write it, or its user.DOSATTRIB says so.
bool isReadOnlyForDos(bool ownerMayWrite, const std::optional<std::string>& dosAttrib);

// A search with `mask` admits an entry with attribute byte `attributes`.
bool searchMaskAdmits(std::uint8_t mask, std::uint8_t attributes);

}  // namespace vorna
