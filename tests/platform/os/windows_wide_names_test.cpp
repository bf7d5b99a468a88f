// The forms in which host paths reach the wide calls: as they are while
// short, and beyond that made full, as the system makes a short path full,
// with the long-path prefix that lifts MAX_PATH.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/win32/wide_names.h"

namespace vorna::os::win32 {
namespace {

std::wstring currentDirectory() {
  WCHAR path[MAX_PATH + 1];
  DWORD n = ::GetCurrentDirectoryW(MAX_PATH + 1, path);
  std::wstring current(path, n);
  if (!current.empty() && current.back() == L'\\') current.pop_back();
  return current;
}

TEST(WindowsWideNames, LongPathsAreMadeFullAndPrefixed) {
  const std::string name(250, 'n');
  const std::wstring wideName(250, L'n');
  struct Case {
    std::string hostPath;
    std::wstring wide;
  };
  const Case cases[] = {
      {"C:/DAXL/VORNA.CTL", L"C:\\DAXL\\VORNA.CTL"},
      {"d:", L"d:\\"},
      {"./VORNA.CTL", L".\\VORNA.CTL"},
      {"C:/" + name, L"\\\\?\\C:\\" + wideName},
      {"C:/UUCP/../" + name + "/./X.X", L"\\\\?\\C:\\" + wideName + L"\\X.X"},
      {"./" + name, L"\\\\?\\" + currentDirectory() + L"\\" + wideName},
      {"//server/share/" + name, L"\\\\?\\UNC\\server\\share\\" + wideName},
      {"\\\\?\\C:\\" + name, L"\\\\?\\C:\\" + wideName},
      {"\\\\.\\PhysicalDrive1", L"\\\\.\\PhysicalDrive1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostPath);
    EXPECT_EQ(widePath(c.hostPath), c.wide);
  }
}

// Every byte that the ANSI code page gives a character of its own comes and
// goes as the narrow calls convert it, so a name read from a search is asked
// for again by its bytes.
TEST(WindowsWideNames, NamesRoundTripThroughTheAnsiCodePage) {
  int tried = 0;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string name = "N" + std::string(1, char(byte)) + ".X";
    WCHAR narrowCalls[8];
    int w = ::MultiByteToWideChar(CP_ACP, 0, name.data(), int(name.size()), narrowCalls, 8);
    const std::wstring wide(narrowCalls, std::size_t(w > 0 ? w : 0));
    BOOL lacking = FALSE;
    char back[kNameBytes];
    int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, back,
                                  int(sizeof back), nullptr, &lacking);
    if (lacking || n <= 0 || std::string(back, std::size_t(n - 1)) != name) continue;
    SCOPED_TRACE(byte);
    ++tried;
    EXPECT_EQ(wideText(name), wide);
    EXPECT_EQ(narrowText(wide), name);
    EXPECT_EQ(narrowName(wide.c_str(), back), name.size());
    EXPECT_EQ(std::string(back, name.size()), name);
  }
  EXPECT_GE(tried, 127);  // ASCII at least
}

}  // namespace
}  // namespace vorna::os::win32
