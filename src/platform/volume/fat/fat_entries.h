// A search of one FAT directory, and a FAT file, as the volume seam takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fat/directory_reader.h"
#include "platform/fat/file_reader.h"
#include "platform/volume/fat/fat_volume.h"

namespace vorna {

// The entries of a directory whose names match a DOS pattern (by the same
// rule as on every volume) and whose attributes the mask admits, in the
// order in which they stand. Damage met ends the search, and is its failure.
class FatSearch final : public EntrySearch {
 public:
  FatSearch(const FatVolume& volume, fat::DirectoryReader reader, std::string_view pattern,
            std::uint8_t mask);
  // A search that finds nothing, for a directory that is not there (or
  // could not be reached: `failure`).
  explicit FatSearch(std::optional<VolumeFailure> failure) : failure_(std::move(failure)) {}
  std::optional<VolumeEntry> next() override;
  std::optional<VolumeFailure> takeFailure() override;

 private:
  const FatVolume* volume_ = nullptr;
  std::optional<fat::DirectoryReader> reader_;
  std::string pattern_;
  std::uint8_t mask_ = 0;
  std::optional<VolumeFailure> failure_;
};

// A file's bytes along its cluster chain, up to its size.
class FatFile final : public VolumeFile {
 public:
  FatFile(const FatVolume& volume, fat::FileReader reader)
      : volume_(volume), reader_(std::move(reader)) {}
  long readAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t size() const override { return reader_.size(); }
  std::optional<VolumeFailure> takeFailure() override;

 private:
  const FatVolume& volume_;
  fat::FileReader reader_;
  std::optional<VolumeFailure> failure_;
};

}  // namespace vorna
