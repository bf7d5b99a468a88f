// A drive table for the disk's tests over an image built in memory: C: is
// the FAT volume of the image ("bbs.img"), the run in C:\DAXL, its own files
// written in the tree's root; every other letter is a host folder that is
// not there.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "image_builder.h"
#include "platform/disk/drive_table.h"
#include "platform/volume/fat/fat_volume.h"
#include "platform/volume/folder/folder_volume.h"
#include "support/tree.h"

namespace vorna {

inline DriveTable fatDriveTable(std::unique_ptr<fat::test::SparseImage> image,
                                const test::TempTree& tree) {
  auto mounted = fat::FileSystem::mount(*image);
  EXPECT_TRUE(mounted.fileSystem) << mounted.problem;
  std::vector<std::unique_ptr<fat::BlockSource>> sources;
  sources.push_back(std::move(image));
  DriveTable table;
  for (auto& slot : table.letters) slot.volume = std::make_unique<FolderVolume>(tree.path("none"));
  table.letters['C' - 'A'].volume =
      std::make_unique<FatVolume>("bbs.img", std::move(sources), std::move(mounted.fileSystem));
  table.letters['C' - 'A'].mapped = true;
  table.current = {'C', {"DAXL"}};
  table.writeDirectory = tree.root();
  return table;
}

}  // namespace vorna
