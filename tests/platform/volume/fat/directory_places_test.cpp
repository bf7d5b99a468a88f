// The table of directories met: it holds the directories of a drive's X
// files, which the walk records before they are read, and finds the deepest
// directory known on a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/volume/fat/directory_places.h"

namespace vorna {
namespace {

using Path = std::vector<std::string>;

Path pathOf(int n) { return {"D" + std::to_string(n / 100), "S" + std::to_string(n % 100)}; }

DirectoryAt placeOf(int n) { return {std::uint32_t(1000 + n), {0, std::uint32_t(10 + n / 100)}}; }

TEST(DirectoryPlaces, HoldsTheDirectoriesOfThreeHundredXFiles) {
  DirectoryPlaces places;
  constexpr int kDirectories = 300;
  for (int n = 0; n < kDirectories; ++n) places.remember(pathOf(n), {}, placeOf(n));
  for (int n = 0; n < kDirectories; ++n) {
    Path path = pathOf(n);
    path.push_back("F.X");
    DirectoryAt at;
    ASSERT_EQ(places.longestKnown(path, at), 2u) << n;
    EXPECT_EQ(at.cluster, placeOf(n).cluster);
    EXPECT_EQ(at.ancestors, placeOf(n).ancestors);
  }
}

TEST(DirectoryPlaces, FindsTheDeepestDirectoryKnownOnAPath) {
  DirectoryPlaces places;
  places.remember(Path{"UUCP"}, {}, {5, {0}});
  places.remember(Path{"UUCP"}, "SPOOL", {9, {0, 5}});
  DirectoryAt at;
  EXPECT_EQ(places.longestKnown(Path{"UUCP", "SPOOL", "IN"}, at), 2u);
  EXPECT_EQ(at.cluster, 9u);
  EXPECT_EQ(places.longestKnown(Path{"UUCP", "OUT"}, at), 1u);
  EXPECT_EQ(at.cluster, 5u);
  EXPECT_EQ(places.longestKnown(Path{"SPOOL"}, at), 0u);
  EXPECT_EQ(at.cluster, 0u);
  EXPECT_TRUE(places.knows(Path{"UUCP", "SPOOL"}, {}));
  EXPECT_TRUE(places.knows(Path{"UUCP"}, "SPOOL"));
  EXPECT_FALSE(places.knows(Path{std::string("UUCP\0", 5)}, "SPOOL"));
}

}  // namespace
}  // namespace vorna
