// Which entries the drive listing lists and which directories it enters:
// one rule for every kind of volume.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/line_reader.h"
#include "platform/dos/listing_format.h"

namespace vorna {

enum class ListingRole { passedOver, listed, entered };

// What the listing makes of one entry of a directory whose DOS path is
// `directoryPathLength` bytes long. An X file is listed unless it is hidden
// or system; a directory is entered unless it is hidden or system, as DOS's
// directory search returns neither unless asked for them; either only when its
// name can stand in the listing, and a directory only when its header line
// would fit a line. `attributesOf()` gives the entry's attribute byte; it is
// asked only when the name leaves the choice open, so that a walk pays for
// the attributes of X files and directories alone.
// Whether a file whose name ends in `lastNameByte` may be listed at all:
// only X files are, so a walk need not spell out the names of the others.
inline bool mayBeListedFile(char lastNameByte) {
  return lastNameByte == 'x' || lastNameByte == 'X';
}

template <typename AttributesOf>
ListingRole listingRole(std::string_view name, bool isDirectory, std::size_t directoryPathLength,
                        AttributesOf&& attributesOf) {
  if (isDirectory) {
    if (!isEnterableDirectoryName(name)) return ListingRole::passedOver;
    if (kListingHeaderPrefix.size() + directoryPathLength + 1 + name.size() > kMaxLineLength)
      return ListingRole::passedOver;
    return (attributesOf() & (kAttrHidden | kAttrSystem)) ? ListingRole::passedOver
                                                          : ListingRole::entered;
  }
  if (!isListableXFileName(name)) return ListingRole::passedOver;
  return (attributesOf() & (kAttrHidden | kAttrSystem)) ? ListingRole::passedOver
                                                        : ListingRole::listed;
}

}  // namespace vorna
