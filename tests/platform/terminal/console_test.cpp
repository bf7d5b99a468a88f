// The console with standard output a file: whatever ends the process, every
// line written to the console is in the file, each byte once.
#include "platform/terminal/console.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/os/posix/system_calls.h"
#include "platform/os/signals.h"
#include "platform/os/terminal.h"
#include "support/tree.h"

namespace vorna {
namespace {

// 1,000 lines of 70 bytes: more than one block, so that one block has been
// written before the end and the next one is waiting.
std::string lineNumber(int n) {
  std::string line = "report line " + std::to_string(n);
  line.resize(69, '.');
  return line;
}

std::string allLines() {
  std::string text;
  for (int n = 0; n < 1000; ++n) text += lineNumber(n) + "\n";
  return text;
}

// In a death test's child: standard output the file, the signal handlers
// in place, the lines written to the console; then `end` ends the process.
void writeLinesThenEnd(const std::string& path, const std::function<void()>& end) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(fd, 1);
  ::close(fd);
  os::installSignalHandlers();
  Console console(standardOutput());
  console.start();
  for (int n = 0; n < 1000; ++n) console.writeLine(lineNumber(n));
  end();
}

// The first write to standard output writes half its bytes, then a SIGTERM
// arrives before the call returns, as one does in the middle of a write.
ssize_t halfThenTerminate(int fd, const void* bytes, std::size_t size) {
  static bool signalled = false;
  if (fd != 1 || signalled) return ::write(fd, bytes, size);
  signalled = true;
  ssize_t n = ::write(fd, bytes, size / 2);
  ::raise(SIGTERM);
  return n;
}

TEST(Console, EveryWaitingLineReachesAFileWhateverEndsTheProcess) {
  const struct {
    const char* what;
    std::function<void()> end;
    std::function<bool(int)> ended;
  } cases[] = {
      {"SIGTERM", [] { ::raise(SIGTERM); }, testing::KilledBySignal(SIGTERM)},
      {"SIGHUP", [] { ::raise(SIGHUP); }, testing::KilledBySignal(SIGHUP)},
      {"out of memory", [] { os::endAtOnce("vornachk: out of memory", 2); },
       testing::ExitedWithCode(2)},
      {"Ctrl-C", [] { os::endByBreak(); }, testing::KilledBySignal(SIGINT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempTree tree;
    std::string path = tree.path("out.txt");
    EXPECT_EXIT(writeLinesThenEnd(path, c.end), c.ended, "");
    EXPECT_EQ(tree.readFile("out.txt"), allLines());
  }
}

// The block being written when the signal came is finished from where the
// write stopped: nothing is written twice, nothing is lost.
TEST(Console, ASignalDuringABlocksWriteEndsTheProcessOnceTheBlockIsOut) {
  test::TempTree tree;
  std::string path = tree.path("out.txt");
  EXPECT_EXIT(
      {
        os::systemCalls().write = halfThenTerminate;
        writeLinesThenEnd(path, [] { std::_Exit(0); });
      },
      testing::KilledBySignal(SIGTERM), "");
  std::string written = tree.readFile("out.txt");
  EXPECT_GE(written.size(), 65536u);
  EXPECT_TRUE(written.ends_with('\n'));
  EXPECT_TRUE(allLines().starts_with(written));
}

// Standard output fails once with an I/O error, and once more later after
// part of a block: the write is tried again and no line is lost.
ssize_t failNowAndThen(int fd, const void* bytes, std::size_t size) {
  static int calls = 0;
  if (fd == 1 && (++calls == 1 || calls == 3)) {
    errno = EIO;
    return -1;
  }
  return ::write(fd, bytes, fd == 1 && calls == 2 ? size / 3 : size);
}

TEST(Console, ATransientErrorOnStandardOutputLosesNoLine) {
  test::TempTree tree;
  std::string path = tree.path("out.txt");
  EXPECT_EXIT(
      {
        os::systemCalls().write = failNowAndThen;
        writeLinesThenEnd(path, [] { os::endAtOnce("vornachk: done", 0); });
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(tree.readFile("out.txt"), allLines());
}

}  // namespace
}  // namespace vorna
