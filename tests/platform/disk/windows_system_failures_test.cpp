// What the host refuses on Windows is the host failing, never an answer of
// DOS's: a path that the wide calls still cannot take, and a file that is
// open but cannot be read where it is asked to.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "platform/os/process.h"
#include "platform/volume/folder/folder_volume.h"
#include "support/tree.h"

namespace vorna {
namespace {

TEST(WindowsSystemFailures, APathTooLongForTheSystemIsNoDosAnswer) {
  EXPECT_FALSE(os::answersDosQuestion(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_TRUE(os::answersDosQuestion(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(os::answersDosQuestion(ERROR_PATH_NOT_FOUND));
}

// A position that the file cannot take (beyond what a seek can reach): the
// read fails, and says why, naming the file.
TEST(WindowsSystemFailures, AFileThatCannotBeReadWhereAskedTellsWhy) {
  test::TempTree tree;
  tree.writeFile("IN.X", "U news gate\r\n");
  FolderVolume volume(tree.root());
  auto file = volume.open({}, "IN.X");
  ASSERT_TRUE(file);
  char bytes[16];
  EXPECT_EQ(file->readAt(4, bytes, sizeof bytes), 9);
  EXPECT_EQ(file->readAt(std::uint64_t(1) << 63, bytes, sizeof bytes), -1);
  auto failure = file->takeFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->where, "host path " + file->hostPath());
  EXPECT_EQ(failure->why, os::errorText(ERROR_NEGATIVE_SEEK));
}

}  // namespace
}  // namespace vorna
