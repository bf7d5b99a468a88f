// A Windows console shows DOS text with the glyphs of a DOS screen whatever
// its code page: it is written in UTF-16, which no code page stands between.
// The tests write to a screen buffer of their own on a console lent to them.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/console.h"
#include "platform/os/terminal.h"
#include "support/console_win32.h"
#include "support/same_bytes.h"

namespace vorna {
namespace {

using test::BorrowedConsole;
using test::screenRow;

// A fresh, blank screen buffer of the console as standard output, for the
// test's time.
class ScreenAsStandardOutput {
 public:
  ScreenAsStandardOutput() {
    saved_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    screen_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen_ == INVALID_HANDLE_VALUE) return;
    ::SetStdHandle(STD_OUTPUT_HANDLE, screen_);
  }
  ~ScreenAsStandardOutput() {
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
  }
  HANDLE screen() const { return screen_; }

 private:
  HANDLE saved_;
  HANDLE screen_;
};

TEST(WindowsConsole, ControlBytesShowAsTheirDosGlyphsUnderEveryCodePage) {
  BorrowedConsole console;
  if (!console.available()) GTEST_SKIP() << "no Windows console here: " << console.failure();
  ScreenAsStandardOutput output;
  ASSERT_NE(output.screen(), INVALID_HANDLE_VALUE) << ::GetLastError();
  ASSERT_TRUE(os::standardOutputIsTerminal());
  UINT before = ::GetConsoleOutputCP();
  for (UINT page : {437u, 850u, 1252u, 65001u}) {
    // Wine's console may keep its own page; the glyphs must not depend on it.
    ::SetConsoleOutputCP(page);
    SCOPED_TRACE("code page " + std::to_string(page) + ", in force " +
                 std::to_string(::GetConsoleOutputCP()));
    EXPECT_EQ(os::localeCharacterSet(), "UTF-8");
    Console screen(standardOutput());
    screen.start();
    screen.writeLine("ESC \x1b BEL \x07 DEL \x7f \x84\xC4 end");
    screen.writeLine("second");
    screen.finish();
    EXPECT_EQ(screenRow(output.screen(), 0), "ESC \u2190 BEL \u2022 DEL \u2302 \u00E4\u2500 end");
    EXPECT_EQ(screenRow(output.screen(), 1), "second");
    EXPECT_EQ(screenRow(output.screen(), 2), "");
  }
  ::SetConsoleOutputCP(before);
}

// The console is handed whole characters: one cut between two writes, or by
// the size of the pieces a long block is converted in, comes out whole.
TEST(WindowsConsole, ACharacterCutBetweenWritesShowsWhole) {
  BorrowedConsole console;
  if (!console.available()) GTEST_SKIP() << "no Windows console here: " << console.failure();
  ScreenAsStandardOutput output;
  ASSERT_NE(output.screen(), INVALID_HANDLE_VALUE) << ::GetLastError();
  os::writeStandardOutput("a\xE2\x86");
  os::writeStandardOutput("\x90z\r\n");
  // 3,000 arrows of three bytes each, one byte ahead: the pieces of 8,192
  // bytes end inside a character.
  std::string arrows = "b";
  for (int i = 0; i < 3000; ++i) arrows += "\xE2\x86\x90";
  os::writeStandardOutput(arrows);
  EXPECT_EQ(screenRow(output.screen(), 0), "a\u2190z");
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(output.screen(), &info));
  std::string shown;
  for (int row = 1; row <= 1 + 3001 / info.dwSize.X; ++row) shown += screenRow(output.screen(), row);
  // Compared by size and first difference: the whole text would flood the report.
  EXPECT_PRED_FORMAT2(test::sameBytes, shown, arrows);
}

}  // namespace
}  // namespace vorna
