// Standard input and output and the terminal's modes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorna::os {

bool standardOutputIsTerminal();
bool standardInputIsTerminal();
bool standardErrorIsTerminal();
// Writes all of it to standard output, unbuffered. A Windows console is
// given the UTF-8 as UTF-16; elsewhere the bytes go as they are. Gives the
// system's error when not all of it could be written (a write that takes
// nothing counts as a full device), else 0; most callers need not look.
int writeStandardOutput(std::string_view bytes);
// One line on standard error; errors are ignored.
void writeStandardError(std::string_view line);
// The bytes on standard error as they are, no line end added (a line
// rewritten in place); errors are ignored.
void writeStandardErrorBytes(std::string_view bytes);
// Clears the terminal and puts the cursor at the top left.
void clearConsole();
// What ends a line on standard output: "\n" on POSIX, "\r\n" on Windows.
std::string_view consoleLineEnd();
// The name of the character set of the user's locale (LC_ALL, LC_CTYPE or
// LANG), as nl_langinfo(CODESET) gives it; empty when that locale cannot be
// loaded. The locale in force is left as it is. On Windows "UTF-8" when
// standard output is a console, else the console's code page.
std::string localeCharacterSet();

// Non-canonical input without echo, signal keys kept, nothing flushed.
void enterKeyMode();
// Puts the terminal back as it was; safe to call more than once.
void leaveKeyMode();
// Throws away keys typed but not yet read.
void discardTypedKeys();
// Reads what is waiting on standard input without waiting: bytes read, 0 when
// nothing is waiting or the input has ended.
std::size_t readWaitingKeys(char* buffer, std::size_t size);

}  // namespace vorna::os
