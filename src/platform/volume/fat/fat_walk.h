// The drive listing's walk of a FAT volume: depth first, on one thread, each
// directory's entries in the order in which they stand.
#pragma once

#include "platform/fat/volume.h"
#include "platform/volume/fat/fat_volume.h"
#include "platform/volume/listing_output.h"

namespace vorna {

// Lists the X files of `volume` (the reader of `owner`), the root of DOS
// drive `drive`, into `out`, by the listing's rule (listingRole). A
// directory that is damaged or cannot be read is passed over, the first one
// named in the totals' failure; a walk that reads more slots than the volume
// holds (a directory linked from two places) stops there as damaged.
// Ctrl-Break or a failed write stops the walk.
ListingTotals walkFatTree(const FatVolume& owner, fat::Volume& volume, char drive,
                          ListingOutput& out);

}  // namespace vorna
