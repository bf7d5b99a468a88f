// One directory's lines of the drive listing, as every volume's walk writes
// them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/listing_format.h"
#include "platform/volume/listing_output.h"
#include "platform/volume/volume.h"

namespace vorna {

struct ListedFile {
  std::string name;
  std::uint64_t size = 0;
  ListingStamp stamp;
};

// The header line with `dosPath` ("C:" stands for the root, "C:\"), then one
// line per file in the order given; nothing for a directory without files.
void writeListedDirectory(ListingOutput& out, ListingOutput::Piece* piece, std::string_view dosPath,
                          std::span<const ListedFile> files, ListingTotals& totals);

}  // namespace vorna
