// The console's control events on Windows, which break or end a run, and
// what the process sees to before it ends: the console's mode, the listing,
// the console's lines.
#include "platform/os/signals.h"

#include <atomic>
#include <string>
#include <utility>

#include "platform/os/terminal.h"
#include "platform/os/win32/terminal_signals.h"
#include "platform/os/win32/win32_common.h"

namespace vorna::os {

using namespace win32;

// ---- The console block ---------------------------------------------------

namespace {

// The console event handler runs on a thread of its own: the lock keeps it
// from writing a block that the run is writing too.
SRWLOCK blockLock = SRWLOCK_INIT;
std::atomic<ConsoleBlock*> keptBlock{nullptr};
std::atomic<DWORD> outputError{0};  // the first failed block's error

// A block that cannot be written whole is dropped, and the run tells at its
// end; the next block is tried anew. A closed pipe is such a failure too:
// Windows ends no process for it, and the run's verdict stands.
void writeBlockLocked(ConsoleBlock& block) {
  std::size_t end = block.filled.load(std::memory_order_acquire);
  DWORD error = writeToStandardOutput(std::string_view(block.data, end));
  DWORD none = 0;
  if (error != 0) outputError.compare_exchange_strong(none, error);
  block.filled.store(0, std::memory_order_relaxed);
}

void writeKeptBlock() {
  ::AcquireSRWLockExclusive(&blockLock);
  if (ConsoleBlock* block = keptBlock.load()) writeBlockLocked(*block);
  ::ReleaseSRWLockExclusive(&blockLock);
}

}  // namespace

void keepConsoleBlock(ConsoleBlock* block) { keptBlock.store(block); }

void writeConsoleBlock(ConsoleBlock& block) {
  ::AcquireSRWLockExclusive(&blockLock);
  writeBlockLocked(block);
  ::ReleaseSRWLockExclusive(&blockLock);
}

// ---- Signals -------------------------------------------------------------

namespace {

std::atomic<bool> breakFlag{false};
SRWLOCK removeLock = SRWLOCK_INIT;
std::wstring* removeOnSignal = nullptr;  // guarded by removeLock

// Removes the file named by setRemoveOnSignal. It allocates nothing, as the
// end after a failed allocation calls it too: the name was made a Windows
// path when it was set.
void removeListingNow() {
  ::AcquireSRWLockExclusive(&removeLock);
  if (removeOnSignal && !removeOnSignal->empty()) ::DeleteFileW(removeOnSignal->c_str());
  ::ReleaseSRWLockExclusive(&removeLock);
}

// What every end of the process sees to, once the console mode is back: the
// listing not yet deleted removed, and the console's waiting lines written.
void leaveNothingBehind() {
  removeListingNow();
  writeKeptBlock();
}

// Runs on a thread of its own. Ctrl-C and Ctrl-Break only raise the flag;
// closing the console window ends the process, so the console mode is put
// back, a listing not yet deleted removed and the console's waiting lines
// written first.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    breakFlag = true;
    return TRUE;
  }
  restoreInputMode();
  leaveNothingBehind();
  return FALSE;  // the default handler ends the process
}

}  // namespace

void installSignalHandlers() { ::SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

bool breakRequested() { return breakFlag; }

const std::atomic<bool>& breakRequestedFlag() { return breakFlag; }

int standardOutputError() { return int(outputError.load()); }

void endAtOnce(std::string_view line, int exitCode) {
  restoreInputMode();
  leaveNothingBehind();
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error && error != INVALID_HANDLE_VALUE) {
    writeAll(error, line);
    writeAll(error, "\r\n");
  }
  ::ExitProcess(UINT(exitCode));
}

void endByBreak() {
  leaveNothingBehind();
  ::ExitProcess(UINT(STATUS_CONTROL_C_EXIT));
}

void setRemoveOnSignal(const std::string& hostPath) {
  // Whatever allocates is done outside the lock, which the end after a
  // failed allocation takes.
  std::wstring path = hostPath.empty() ? std::wstring() : widePath(hostPath);
  std::wstring* fresh = removeOnSignal ? nullptr : new std::wstring;
  ::AcquireSRWLockExclusive(&removeLock);
  if (!removeOnSignal) std::swap(removeOnSignal, fresh);
  removeOnSignal->swap(path);
  ::ReleaseSRWLockExclusive(&removeLock);
  delete fresh;
}

// A listing held open for deletion goes with the process: nothing to hold.
EndingSignalsHeld::EndingSignalsHeld() = default;
EndingSignalsHeld::~EndingSignalsHeld() = default;

}  // namespace vorna::os
