// Permission cases need an ordinary user: root passes every permission check
// and never meets EACCES. When the tests run as root, these cases drop to
// the user nobody (65534); where there is no such user they skip, saying so.
// POSIX only.
#pragma once

#include <functional>
#include <optional>

#include "support/tree.h"

namespace vorna::test {

// The user (and group) id a case drops to: -1 when the tests run as an
// ordinary user already, so that nothing is dropped; nobody's when they run
// as root; nothing when root has no ordinary user to drop to.
std::optional<int> ordinaryUserId();

// Every directory and file of the tree open to every user, so that a case
// then takes away exactly the right it is about.
void openToEveryone(const TempTree& tree);

// Calls `body` in a child process that runs as the ordinary user; the
// expectations that fail there fail the case.
void runAsOrdinaryUser(int userId, const std::function<void()>& body);

}  // namespace vorna::test

// In a test's body: the ordinary user's id as `name`, or the case skipped
// with the reason.
#define ORDINARY_USER_OR_SKIP(name)                                                     \
  const std::optional<int> name##Found = ::vorna::test::ordinaryUserId();               \
  if (!name##Found) GTEST_SKIP() << "the tests run as root and there is no user nobody " \
                                    "to drop to, so no permission is ever refused";     \
  const int name = *name##Found
