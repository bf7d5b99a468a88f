// A drive table for the disk's tests over an image built in memory: C: is
// the FAT volume of the image ("bbs.img"), the run in C:\DAXL, its own files
// written in the tree's root; every other letter is a host folder that is
// not there. And a test fixture with a disk over such a table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image_builder.h"
#include "platform/disk/disk.h"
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

// The FAT volume of `image` ("bbs.img") read through `through`, a source over
// the image that the test watches; nullptr when it does not mount.
inline std::unique_ptr<FatVolume> fatVolumeThrough(std::unique_ptr<fat::test::SparseImage> image,
                                                   std::unique_ptr<fat::BlockSource> through) {
  auto mounted = fat::FileSystem::mount(*through);
  EXPECT_TRUE(mounted.fileSystem) << mounted.problem;
  if (!mounted.fileSystem) return nullptr;
  std::vector<std::unique_ptr<fat::BlockSource>> sources;
  sources.push_back(std::move(image));
  sources.push_back(std::move(through));
  return std::make_unique<FatVolume>("bbs.img", std::move(sources), std::move(mounted.fileSystem));
}

// A disk over an image that each test fills: the root's DAXL and UUCP, and
// DAXL\VORNA.CTL, are made first; what the port tells is kept in `told_`.
class FatDiskTest : public testing::Test {
 protected:
  // The first clusters of the directories made first.
  struct Folders {
    std::uint32_t daxl = 0;
    std::uint32_t uucp = 0;
  };
  using Build = std::function<void(fat::test::FatBuilder& fat, const Folders& folders)>;

  // `adjust`, when given, changes the drive table before the disk takes it.
  void makeDisk(const Build& build, const std::function<void(DriveTable&)>& adjust = {}) {
    auto image = std::make_unique<fat::test::SparseImage>();
    fat::test::FatBuilder fat(*image, 0, fat::test::FatLayout{});
    image->resize(fat.volumeBytes());
    Folders folders;
    folders.daxl = fat.addDirectory(fat::test::FatBuilder::kRoot, "DAXL");
    folders.uucp = fat.addDirectory(fat::test::FatBuilder::kRoot, "UUCP");
    fat.addFile(folders.daxl, "VORNA.CTL", "HOST: gate\r\n");
    build(fat, folders);
    DriveTable table = fatDriveTable(std::move(image), tree_);
    if (adjust) adjust(table);
    disk_.emplace(std::move(table), notes_);
  }

  test::TempTree tree_;
  std::vector<std::string> told_;
  PortNotes notes_{[this](std::string_view line) { told_.emplace_back(line); }};
  std::optional<Disk> disk_;
};

}  // namespace vorna
