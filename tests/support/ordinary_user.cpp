/*
 * Runs a test body under a user id that the kernel does check permissions for. The body runs in a
 * forked child because a process that has given up root cannot take it back; failures in the child
 * reach the test as its exit status.
 */
#include "support/ordinary_user.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vorna::test {

std::optional<int> ordinaryUserId() {
  if (::geteuid() != 0) return -1;
  const struct passwd* nobody = ::getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0) return std::nullopt;
  return int(nobody->pw_uid);
}

void openToEveryone(const TempTree& tree) {
  namespace fs = std::filesystem;
  ::chmod(tree.root().c_str(), 0777);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.root())) {
    // chmod follows links, so a link here would change its target, perhaps outside the tree.
    if (entry.is_symlink()) continue;
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
  }
}

void runAsOrdinaryUser(int userId, const std::function<void()>& body) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: after setuid the process may no longer change it.
    if (userId >= 0 && (::setgid(gid_t(userId)) != 0 || ::setuid(uid_t(userId)) != 0))
      std::_Exit(125);
    body();
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), 125) << "the child could not drop to user " << userId;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed as user " << userId << " (above)";
}

}  // namespace vorna::test
