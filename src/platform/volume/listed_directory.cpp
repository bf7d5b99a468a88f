/*
 * Writes one directory's block of the drive listing and adds its files to the running totals,
 * which grow even when a failed output drops the lines.
 */
#include "platform/volume/listed_directory.h"

namespace vorna {

void writeListedDirectory(ListingOutput& out, ListingOutput::Piece* piece, std::string_view dosPath,
                          std::span<const ListedFile> files, ListingTotals& totals) {
  if (files.empty()) return;
  std::string directory(dosPath);
  if (directory.size() == 2) directory += '\\';
  out.line(piece, listingHeaderLine(directory));
  for (const ListedFile& file : files) {
    out.line(piece, listingEntryLine(file.name, file.size, file.stamp));
    ++totals.files;
    totals.bytes += file.size;
  }
}

}  // namespace vorna
