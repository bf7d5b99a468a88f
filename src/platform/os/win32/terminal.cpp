// Standard input and output and the console's modes on Windows.
#include "platform/os/terminal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/os/win32/terminal_signals.h"
#include "platform/os/win32/win32_common.h"

namespace vorna::os {

using namespace win32;

namespace {

// A console is written in pieces of at most this many bytes of UTF-8, which
// make at most as many UTF-16 characters.
constexpr std::size_t kConsoleChunk = 8192;

HANDLE standardInput() { return ::GetStdHandle(STD_INPUT_HANDLE); }
HANDLE standardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

bool isConsole(HANDLE handle) {
  DWORD mode;
  return handle && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

DWORD savedInputMode = 0;
std::atomic<bool> inputModeSaved{false};

// Keys that put nothing into a DOS keyboard buffer.
bool isModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_LSHIFT:
    case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
      return true;
    default:
      return false;
  }
}

// Key presses waiting in the console, as bytes: a key with a character is
// that byte (Esc is 27), a key without one (cursor and function keys) is a
// NUL, one key each way. Only the input records that fit are taken.
std::size_t readConsoleKeys(HANDLE input, char* buffer, std::size_t size) {
  std::size_t count = 0;
  INPUT_RECORD records[32];
  while (count < size) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) break;
    DWORD peeked = 0;
    if (!::PeekConsoleInputA(input, records, std::min<DWORD>(waiting, 32), &peeked) ||
        peeked == 0)
      break;
    DWORD taken = 0;
    for (; taken < peeked; ++taken) {
      const INPUT_RECORD& record = records[taken];
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown ||
          isModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
        continue;
      std::size_t repeats = std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1);
      if (count + repeats > size) {
        if (count > 0) break;  // the rest waits for the next read
        repeats = size;
      }
      // Esc by its key code: Wine's console gives it no character.
      WORD code = record.Event.KeyEvent.wVirtualKeyCode;
      char key = code == VK_ESCAPE ? '\x1b' : record.Event.KeyEvent.uChar.AsciiChar;
      std::memset(buffer + count, key, repeats);
      count += repeats;
    }
    DWORD read = 0;
    if (taken == 0 || !::ReadConsoleInputA(input, records, taken, &read)) break;
    if (taken < peeked) break;
  }
  return count;
}

// How many bytes at the front of `text` are whole UTF-8 characters: a
// character that the end cuts off is left out.
std::size_t wholeCharacterLength(std::string_view text) {
  std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

// 0, or the error of the write that failed.
DWORD writeWide(HANDLE console, const WCHAR* text, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteConsoleW(console, text, DWORD(size), &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    text += written;
    size -= written;
  }
  return 0;
}

// The console is given UTF-16, which it shows whatever its code page, so a
// DOS glyph drawn in UTF-8 appears as itself and not as "?". A character cut
// off at the end of one write is kept for the next. 0, or the error of the
// first write that failed; nothing more is written after it.
DWORD writeConsoleText(HANDLE console, std::string_view utf8) {
  static char text[kConsoleChunk];  // the bytes kept from the last write first
  static std::size_t kept = 0;
  WCHAR wide[kConsoleChunk];
  DWORD error = 0;
  while (!utf8.empty()) {
    std::size_t taken = std::min(utf8.size(), kConsoleChunk - kept);
    std::memcpy(text + kept, utf8.data(), taken);
    utf8.remove_prefix(taken);
    std::size_t size = kept + taken;
    std::size_t whole = wholeCharacterLength(std::string_view(text, size));
    int converted = whole == 0 ? 0
                               : ::MultiByteToWideChar(CP_UTF8, 0, text, int(whole), wide,
                                                       int(kConsoleChunk));
    if (converted > 0 && error == 0) error = writeWide(console, wide, std::size_t(converted));
    kept = size - whole;
    std::memmove(text, text + whole, kept);
  }
  return error;
}

}  // namespace

void win32::restoreInputMode() {
  if (inputModeSaved.exchange(false)) ::SetConsoleMode(standardInput(), savedInputMode);
}

bool standardOutputIsTerminal() { return isConsole(standardOutput()); }
bool standardInputIsTerminal() { return isConsole(standardInput()); }
bool standardErrorIsTerminal() { return isConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

// A pipe or a file gets the bytes as they are.
DWORD win32::writeToStandardOutput(std::string_view bytes) {
  HANDLE output = standardOutput();
  if (!output || output == INVALID_HANDLE_VALUE) return 0;
  if (isConsole(output)) return writeConsoleText(output, bytes);
  return writeAll(output, bytes) ? 0 : ::GetLastError();
}

int writeStandardOutput(std::string_view bytes) { return int(win32::writeToStandardOutput(bytes)); }

void writeStandardError(std::string_view line) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!error || error == INVALID_HANDLE_VALUE) return;
  std::string text(line);
  text += "\r\n";
  writeAll(error, text);
}

void writeStandardErrorBytes(std::string_view bytes) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!error || error == INVALID_HANDLE_VALUE) return;
  writeAll(error, bytes);
}

void clearConsole() {
  HANDLE output = standardOutput();
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!::GetConsoleScreenBufferInfo(output, &screen)) return;
  DWORD cells = DWORD(screen.dwSize.X) * DWORD(screen.dwSize.Y);
  COORD home = {0, 0};
  DWORD done;
  ::FillConsoleOutputCharacterA(output, ' ', cells, home, &done);
  ::FillConsoleOutputAttribute(output, screen.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(output, home);
}

std::string_view consoleLineEnd() { return "\r\n"; }

// A console is written in UTF-16, so DOS text is drawn for it in UTF-8
// whatever its code page. Elsewhere the console's output code page stands
// for the locale's character set: "CP437" for the DOS code page most consoles
// show, "UTF-8" for 65001.
std::string localeCharacterSet() {
  if (standardOutputIsTerminal()) return "UTF-8";
  UINT page = ::GetConsoleOutputCP();
  if (page == 0) page = ::GetOEMCP();
  if (page == CP_UTF8) return "UTF-8";
  return "CP" + std::to_string(page);
}

// Keys are read as console input records, which neither wait for a line nor
// echo; the mode only has to make Ctrl-C a break rather than a key.
void enterKeyMode() {
  HANDLE input = standardInput();
  DWORD mode;
  if (inputModeSaved || !::GetConsoleMode(input, &mode)) return;
  savedInputMode = mode;
  inputModeSaved = true;
  DWORD keys = (mode | ENABLE_PROCESSED_INPUT) & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  ::SetConsoleMode(input, keys);
}

void leaveKeyMode() { restoreInputMode(); }

void discardTypedKeys() {
  HANDLE input = standardInput();
  if (isConsole(input)) ::FlushConsoleInputBuffer(input);
}

std::size_t readWaitingKeys(char* buffer, std::size_t size) {
  HANDLE input = standardInput();
  if (!input || input == INVALID_HANDLE_VALUE || size == 0) return 0;
  if (isConsole(input)) return readConsoleKeys(input, buffer, size);
  DWORD got = 0;
  switch (::GetFileType(input)) {
    case FILE_TYPE_PIPE: {
      // Only what the pipe already holds; a pipe whose writer has gone
      // fails the peek, which is the end of the input.
      DWORD available = 0;
      if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available == 0)
        return 0;
      DWORD wanted = std::min<DWORD>(available, DWORD(std::min<std::size_t>(size, 65536)));
      if (!::ReadFile(input, buffer, wanted, &got, nullptr)) return 0;
      return got;
    }
    case FILE_TYPE_DISK:  // a file never keeps a reader waiting
      if (!::ReadFile(input, buffer, DWORD(std::min<std::size_t>(size, 65536)), &got, nullptr))
        return 0;
      return got;
    default:  // NUL and other character devices: no key is ever waiting
      return 0;
  }
}

}  // namespace vorna::os
