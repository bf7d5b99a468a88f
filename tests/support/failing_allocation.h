// An allocation made to fail at a chosen moment, as memory that has run out
// makes it fail: the test program's own operator new calls the new handler,
// which ends the process. Linked into the test programs that use it.
#pragma once

namespace vorna::test {

// The next allocation of the process fails.
void failNextAllocation();

}  // namespace vorna::test
