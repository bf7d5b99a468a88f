// The error a step of several calls gives: the first that DOS has no
// answer for, over any that DOS answers (a missing entry looked for later
// does not hide an I/O error), and none once taken.
#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>

#include "platform/os/call_error.h"

namespace vorna::os {
namespace {

int afterNoting(std::initializer_list<int> errors) {
  CallError error;
  for (int noted : errors) error.note(noted);
  return error.take();
}

TEST(CallError, TheFirstErrorDosCannotAnswerWins) {
  EXPECT_EQ(afterNoting({}), 0);
  EXPECT_EQ(afterNoting({0}), 0);
  EXPECT_EQ(afterNoting({ENOENT}), ENOENT);
  EXPECT_EQ(afterNoting({EIO, 0}), EIO);
  EXPECT_EQ(afterNoting({ENOENT, 0}), ENOENT);
  EXPECT_EQ(afterNoting({ENOENT, EIO}), EIO);
  EXPECT_EQ(afterNoting({EIO, ENOENT}), EIO);
  EXPECT_EQ(afterNoting({EIO, ENOSPC}), EIO);
}

TEST(CallError, ATakenErrorIsGone) {
  CallError error;
  error.note(EIO);
  EXPECT_EQ(error.take(), EIO);
  EXPECT_EQ(error.take(), 0);
}

}  // namespace
}  // namespace vorna::os
