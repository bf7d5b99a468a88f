// Reads of a raw disk device go through whole sectors: every step reads
// aligned sectors that hold the wanted bytes, and the steps together give
// every wanted byte once, in order.
#include "platform/os/sector_window.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vorna::os {
namespace {

TEST(SectorWindow, OneStep) {
  struct Case {
    std::uint64_t offset;
    std::size_t size;
    SectorWindow want;
  };
  const Case cases[] = {
      {0, 512, {0, 512, 0, 512}},          // one whole sector
      {0, 1, {0, 512, 0, 1}},              // a byte of it
      {510, 4, {0, 1024, 510, 4}},         // across a boundary
      {1536, 11, {1536, 512, 0, 11}},      // inside a later sector
      {700, 8192, {512, 4096, 188, 3908}}, // more than the buffer: the first step
      {3, 4093, {0, 4096, 3, 4093}},       // ends on the buffer's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    SectorWindow got = sectorWindow(c.offset, c.size, 512, 4096);
    EXPECT_EQ(got.readOffset, c.want.readOffset);
    EXPECT_EQ(got.readLength, c.want.readLength);
    EXPECT_EQ(got.copyFrom, c.want.copyFrom);
    EXPECT_EQ(got.copyLength, c.want.copyLength);
  }
}

TEST(SectorWindow, StepsCoverEveryByteOnceFromAlignedReads) {
  for (std::size_t sector : {512u, 4096u}) {
    for (std::uint64_t offset : {0ull, 1ull, 511ull, 4095ull, 70000ull}) {
      for (std::size_t size : {1u, 512u, 513u, 9000u, 100000u}) {
        std::uint64_t at = offset;
        std::size_t left = size;
        while (left > 0) {
          SectorWindow step = sectorWindow(at, left, sector, 8 * sector);
          ASSERT_EQ(step.readOffset % sector, 0u);
          ASSERT_EQ(step.readLength % sector, 0u);
          ASSERT_LE(step.readLength, 8 * sector);
          ASSERT_GE(step.copyLength, 1u);
          ASSERT_EQ(step.readOffset + step.copyFrom, at);
          ASSERT_LE(step.copyFrom + step.copyLength, step.readLength);
          at += step.copyLength;
          left -= step.copyLength;
        }
        EXPECT_EQ(at, offset + size);
      }
    }
  }
}

}  // namespace
}  // namespace vorna::os
