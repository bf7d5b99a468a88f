// Disk images and devices on Windows, read with ReadFile at an offset.
#include "platform/os/image_file.h"

#include <algorithm>

#include "platform/os/win32/win32_common.h"

// After windows.h, whose types it uses.
#include <winioctl.h>

namespace vorna::os {

using namespace win32;

struct ImageFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::uint64_t size = 0;
  std::uint64_t stored = 0;
  int error = 0;
};

namespace {

// A file's size, or a disk device's (\\.\PhysicalDrive1, a card reader's \\.\E:).
bool sizeOf(HANDLE handle, std::uint64_t& size) {
  LARGE_INTEGER fileSize;
  if (::GetFileSizeEx(handle, &fileSize) && fileSize.QuadPart > 0) {
    size = std::uint64_t(fileSize.QuadPart);
    return true;
  }
  GET_LENGTH_INFORMATION length;
  DWORD got = 0;
  if (::DeviceIoControl(handle, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length,
                        &got, nullptr)) {
    size = std::uint64_t(length.Length.QuadPart);
    return true;
  }
  if (::GetFileSizeEx(handle, &fileSize)) {
    size = std::uint64_t(fileSize.QuadPart);
    return true;
  }
  return false;
}

}  // namespace

ImageFile::ImageFile() : state_(std::make_unique<State>()) {}
ImageFile::~ImageFile() { close(); }

bool ImageFile::open(const std::string& hostPath) {
  close();
  HANDLE handle = ::CreateFileA(win32Path(hostPath).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    state_->error = int(::GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  std::uint64_t size = 0;
  bool isDirectory = ::GetFileInformationByHandle(handle, &info) &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  if (::GetFileType(handle) != FILE_TYPE_DISK || isDirectory || !sizeOf(handle, size)) {
    state_->error = int(::GetLastError());
    ::CloseHandle(handle);
    return false;
  }
  state_->handle = handle;
  state_->size = size;
  // A sparse file's holes take no room on the disk.
  state_->stored = size;
  DWORD high = 0;
  DWORD low = ::GetCompressedFileSizeA(win32Path(hostPath).c_str(), &high);
  if (low != INVALID_FILE_SIZE || ::GetLastError() == NO_ERROR)
    state_->stored = std::min(size, joinHalves(high, low));
  state_->error = 0;
  return true;
}

void ImageFile::close() {
  if (state_->handle != INVALID_HANDLE_VALUE) ::CloseHandle(state_->handle);
  state_->handle = INVALID_HANDLE_VALUE;
  state_->size = 0;
}

bool ImageFile::isOpen() const { return state_->handle != INVALID_HANDLE_VALUE; }

bool ImageFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    if (state_->handle == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD wanted = DWORD(std::min<std::size_t>(size, std::size_t(1) << 30));
    DWORD got = 0;
    if (!::ReadFile(state_->handle, bytes, wanted, &got, &at)) {
      DWORD error = ::GetLastError();
      state_->error = error == ERROR_HANDLE_EOF ? 0 : int(error);
      return false;
    }
    if (got == 0) {
      state_->error = 0;
      return false;
    }
    bytes += got;
    size -= got;
    offset += got;
  }
  return true;
}

std::uint64_t ImageFile::size() const { return state_->size; }

std::uint64_t ImageFile::storedBytes() const { return state_->stored; }

int ImageFile::lastError() const { return state_->error; }

}  // namespace vorna::os
