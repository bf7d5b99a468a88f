/*
 * Lends the test a real console by starting a windowless cmd.exe that waits for a key and
 * attaching the test process to that helper's console. A process has one console at a time, so the
 * constructor leaves its own first, polls until the attach succeeds and only then opens the input
 * and screen buffer. Once a screen buffer has answered, output_ stays valid, and available() rests
 * on that alone. The destructor detaches before it restores the standard handles and ends the
 * helper. screenRow reads a row back from such a buffer.
 */
#include "support/console_win32.h"

#include <vector>

namespace vorna::test {
namespace {

constexpr DWORD kAttachTimeoutMs = 30000;

// A program every Windows has that waits for a key, which never comes to a
// console without a window.
std::string helperCommand() {
  char system[MAX_PATH];
  UINT n = ::GetSystemDirectoryA(system, MAX_PATH);
  return "\"" + std::string(system, n) + "\\cmd.exe\" /c pause";
}

HANDLE openConsoleFile(const char* name) {
  // CONIN$ and CONOUT$ mean the console the caller is attached to at that moment, so these opens
  // must follow AttachConsole.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

std::string utf8(const WCHAR* text, int size) {
  // The size is given, so the count and the result hold no closing NUL.
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  std::string bytes(n > 0 ? std::size_t(n) : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, size, bytes.data(), n, nullptr, nullptr);
  return bytes;
}

}  // namespace

BorrowedConsole::BorrowedConsole() {
  const DWORD standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  // Saved before FreeConsole and AttachConsole, which may change the process's standard handles.
  for (int i = 0; i < 3; ++i) savedStandard_[i] = ::GetStdHandle(standard[i]);
  std::string command = helperCommand();
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &helper_)) {
    helper_ = {};
    failure_ = "the console's helper " + command + " could not be started (Windows error " +
               std::to_string(::GetLastError()) + ")";
    return;
  }
  ::FreeConsole();
  // The helper's console exists once the helper has started.
  DWORD waited = 0;
  while (!::AttachConsole(helper_.dwProcessId)) {
    // The wait on the helper is also the 10 ms pause between attempts; anything but a timeout
    // means that the helper has ended and no console will come.
    if (waited >= kAttachTimeoutMs ||
        ::WaitForSingleObject(helper_.hProcess, 10) != WAIT_TIMEOUT) {
      failure_ = "no console to attach to (Windows error " + std::to_string(::GetLastError()) +
                 ")";
      return;
    }
    waited += 10;
  }
  input_ = openConsoleFile("CONIN$");
  output_ = openConsoleFile("CONOUT$");
  DWORD mode;
  if (output_ == INVALID_HANDLE_VALUE || !::GetConsoleMode(output_, &mode)) {
    if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
    output_ = INVALID_HANDLE_VALUE;
    failure_ = "the console gives no screen buffer (Windows error " +
               std::to_string(::GetLastError()) + ")";
  }
}

BorrowedConsole::~BorrowedConsole() {
  if (input_ != INVALID_HANDLE_VALUE) ::CloseHandle(input_);
  if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
  ::FreeConsole();
  const DWORD standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) ::SetStdHandle(standard[i], savedStandard_[i]);
  // Null when the helper was never started: the constructor zeroed helper_.
  if (!helper_.hProcess) return;
  ::TerminateProcess(helper_.hProcess, 0);
  ::WaitForSingleObject(helper_.hProcess, INFINITE);
  ::CloseHandle(helper_.hThread);
  ::CloseHandle(helper_.hProcess);
}

std::string screenRow(HANDLE screen, int row) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return "(no screen buffer)";
  std::vector<WCHAR> cells(std::size_t(info.dwSize.X));
  DWORD got = 0;
  COORD at = {0, SHORT(row)};
  if (!::ReadConsoleOutputCharacterW(screen, cells.data(), DWORD(cells.size()), at, &got))
    return "(row not read)";
  while (got > 0 && cells[got - 1] == L' ') --got;
  return utf8(cells.data(), int(got));
}

}  // namespace vorna::test
