// Regular files on Windows.
#include "platform/os/file.h"

#include <algorithm>
#include <cstring>

#include "platform/os/win32/win32_common.h"

namespace vorna::os {

using namespace win32;

struct InputFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::uint64_t size = 0;
};

struct OutputFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  char joined[65536];  // a line and its line end, to go out in one call
};

namespace {

void closeHandle(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

// The link itself is opened, not what it points to, so that a link is seen
// and refused; nothing is emptied by opening.
HANDLE openForWriting(const std::string& hostPath, DWORD disposition) {
  return ::CreateFileW(widePath(hostPath).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The handle when it is open on a file on a disk (not a directory, a link
// or a device); INVALID_HANDLE_VALUE otherwise, closed.
HANDLE fitForWriting(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info;
  constexpr DWORD kUnfit =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  bool fit = ::GetFileType(handle) == FILE_TYPE_DISK &&
             ::GetFileInformationByHandle(handle, &info) && !(info.dwFileAttributes & kUnfit);
  if (!fit) closeHandle(handle);
  return handle;
}

// The file that the system removes when the process ends: a handle opened
// for deletion on close, which Windows closes however the process ends, and
// which lets other handles read and delete the file meanwhile. The file's
// identity tells when unlinkFile deletes it by some spelling of its name.
struct RemovalHold {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};
RemovalHold removalHold;

bool isHeld(const BY_HANDLE_FILE_INFORMATION& info) {
  return removalHold.handle != INVALID_HANDLE_VALUE &&
         info.dwVolumeSerialNumber == removalHold.volume &&
         info.nFileIndexHigh == removalHold.indexHigh && info.nFileIndexLow == removalHold.indexLow;
}

// Whether the entry that the name reaches itself is the held file.
bool namesHeldFile(const std::string& hostPath) {
  if (removalHold.handle == INVALID_HANDLE_VALUE) return false;
  HANDLE handle = ::CreateFileW(widePath(hostPath).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool held = ::GetFileInformationByHandle(handle, &info) && isHeld(info);
  ::CloseHandle(handle);
  return held;
}

// Closing the hold removes the file, or lets it go once other handles close.
void releaseHold() { closeHandle(removalHold.handle); }

}  // namespace

// ---- Input ---------------------------------------------------------------

InputFile::InputFile() = default;
InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& hostPath) {
  close();
  HANDLE handle = ::CreateFileW(widePath(hostPath).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_.note(int(::GetLastError()));
    return false;
  }
  // Only a file on a disk: never a device, a pipe or a console.
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  bool onDisk = ::GetFileType(handle) == FILE_TYPE_DISK;
  bool asked = onDisk && ::GetFileInformationByHandle(handle, &info) &&
               ::GetFileSizeEx(handle, &size);
  if (!asked || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error_.note(onDisk && !asked ? int(::GetLastError()) : 0);  // no file on a disk: no error
    ::CloseHandle(handle);
    return false;
  }
  if (!state_) state_ = std::make_unique<State>();
  state_->handle = handle;
  state_->size = std::uint64_t(size.QuadPart);
  return true;
}

void InputFile::close() {
  if (!state_) return;
  closeHandle(state_->handle);
  state_->size = 0;
}

long InputFile::read(char* buffer, std::size_t size) {
  if (!state_ || state_->handle == INVALID_HANDLE_VALUE) return -1;
  DWORD got = 0;
  DWORD wanted = DWORD(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(state_->handle, buffer, wanted, &got, nullptr)) {
    error_.note(int(::GetLastError()));
    return -1;
  }
  return long(got);
}

bool InputFile::seek(std::uint64_t position) {
  if (!state_ || state_->handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER to, now;
  to.QuadPart = LONGLONG(position);
  if (!::SetFilePointerEx(state_->handle, to, &now, FILE_BEGIN)) {
    // The file is open: a position it cannot take is the host's failure,
    // never one that DOS answers.
    DWORD error = ::GetLastError();
    error_.note(answersDosQuestion(int(error)) ? int(ERROR_SEEK) : int(error));
    return false;
  }
  if (std::uint64_t(now.QuadPart) == position) return true;
  error_.note(int(ERROR_SEEK));
  return false;
}

std::uint64_t InputFile::size() const { return state_ ? state_->size : 0; }

std::optional<EntryStat> InputFile::openedAs() const { return std::nullopt; }

// ---- Output --------------------------------------------------------------

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() { close(); }

namespace {

// Opens `hostPath` for writing as `disposition` asks (a new file, or one
// that exists); the error of the call that failed is noted. The state is
// made before the file may exist, so that nothing fails once it does.
bool openOutput(std::unique_ptr<OutputFile::State>& state, CallError& error,
                const std::string& hostPath, DWORD disposition) {
  if (!state) state = std::make_unique<OutputFile::State>();
  HANDLE handle = fitForWriting(openForWriting(hostPath, disposition));
  if (handle == INVALID_HANDLE_VALUE) {
    error.note(int(::GetLastError()));
    return false;
  }
  state->handle = handle;
  state->error = 0;
  return true;
}

}  // namespace

bool OutputFile::create(const std::string& hostPath) {
  close();
  return openOutput(state_, error_, hostPath, CREATE_NEW);
}

bool OutputFile::openExisting(const std::string& hostPath) {
  close();
  // A read-only file ends here.
  return openOutput(state_, error_, hostPath, OPEN_EXISTING);
}

void OutputFile::close() {
  if (state_) closeHandle(state_->handle);
}

std::optional<EntryStat> OutputFile::openedAs() const { return std::nullopt; }

void OutputFile::holdIdentity() {}

bool OutputFile::isOpen() const { return state_ && state_->handle != INVALID_HANDLE_VALUE; }

std::optional<EntryStat> OutputFile::stat() {
  BY_HANDLE_FILE_INFORMATION info;
  if (!isOpen()) return std::nullopt;
  if (!::GetFileInformationByHandle(state_->handle, &info)) {
    error_.note(int(::GetLastError()));
    return std::nullopt;
  }
  EntryStat facts = factsFromAttributes(info.dwFileAttributes,
                                        joinHalves(info.nFileSizeHigh, info.nFileSizeLow),
                                        info.ftLastWriteTime);
  facts.device = info.dwVolumeSerialNumber;
  facts.linkCount = info.nNumberOfLinks;
  return facts;
}

std::optional<std::string> OutputFile::dosAttrib() const { return std::nullopt; }

bool OutputFile::empty() {
  if (!isOpen()) return false;
  if (::SetEndOfFile(state_->handle)) return true;
  error_.note(int(::GetLastError()));
  return false;
}

bool OutputFile::write(std::string_view first, std::string_view second) {
  if (!isOpen()) return false;
  State& s = *state_;
  bool written;
  if (first.size() + second.size() <= sizeof s.joined) {
    std::memcpy(s.joined, first.data(), first.size());
    std::memcpy(s.joined + first.size(), second.data(), second.size());
    written = writeAll(s.handle, std::string_view(s.joined, first.size() + second.size()));
  } else {
    written = writeAll(s.handle, first) && writeAll(s.handle, second);
  }
  if (!written) s.error = ::GetLastError();
  return written;
}

int OutputFile::lastError() const { return state_ ? int(state_->error) : 0; }

void OutputFile::removeAtProcessEnd() {
  BY_HANDLE_FILE_INFORMATION info;
  if (!isOpen() || removalHold.handle != INVALID_HANDLE_VALUE ||
      !::GetFileInformationByHandle(state_->handle, &info))
    return;
  // The same file as the open handle, not whatever the name reaches now.
  HANDLE handle = ::ReOpenFile(state_->handle, DELETE, kShareAll, FILE_FLAG_DELETE_ON_CLOSE);
  if (handle == INVALID_HANDLE_VALUE) return;
  removalHold = {handle, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// ---- Names ---------------------------------------------------------------

std::optional<EntryStat> linkStat(const std::string& hostPath, int* error) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(widePath(hostPath).c_str(), GetFileExInfoStandard, &data)) {
    if (error) *error = int(::GetLastError());
    return std::nullopt;
  }
  EntryStat facts = factsFromAttributes(
      data.dwFileAttributes, joinHalves(data.nFileSizeHigh, data.nFileSizeLow),
      data.ftLastWriteTime);
  // The link itself is neither a file nor a directory.
  if (isLink(data.dwFileAttributes)) facts.isRegular = facts.isDirectory = false;
  return facts;
}

std::optional<std::string> linkDosAttrib(const std::string&) { return std::nullopt; }

// A held file stays under its name until its hold is closed, which the
// deletion does at once, so the name is free again.
NameRemoval removeFileName(const std::string& hostPath, int* error) {
  bool held = namesHeldFile(hostPath);
  if (!::DeleteFileW(widePath(hostPath).c_str())) {
    DWORD failed = ::GetLastError();  // read once, where the call failed
    if (error) *error = int(failed);
    switch (failed) {
      case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return NameRemoval::absent;
      case ERROR_ACCESS_DENIED: return NameRemoval::namesFixed;
      default: return NameRemoval::failed;
    }
  }
  if (held) releaseHold();
  return NameRemoval::removed;
}

bool unlinkFile(const std::string& hostPath, int* error) {
  return removeFileName(hostPath, error) == NameRemoval::removed;
}

}  // namespace vorna::os
