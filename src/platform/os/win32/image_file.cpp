// Disk images and devices on Windows, read with ReadFile at an offset.
#include "platform/os/image_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/os/sector_window.h"

#include "platform/os/win32/win32_common.h"

// After windows.h, whose types it uses.
#include <winioctl.h>

namespace vorna::os {

using namespace win32;

// A raw disk device takes reads of whole sectors only; its bytes come
// through a buffer of this many, aligned as unbuffered reads want it.
constexpr std::size_t kDeviceBufferBytes = 64 * 1024;
constexpr std::align_val_t kDeviceBufferAlignment{4096};

struct DeviceBufferFree {
  void operator()(char* buffer) const { ::operator delete[](buffer, kDeviceBufferAlignment); }
};

struct ImageFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::uint64_t size = 0;
  std::uint64_t stored = 0;
  int error = 0;
  std::size_t sectorSize = 0;  // a raw device's; 0 for a file
  std::unique_ptr<char[], DeviceBufferFree> deviceBuffer;
};

namespace {

// A file's size, or a disk device's (\\.\PhysicalDrive1, a card reader's \\.\E:),
// which `isDevice` then tells.
bool sizeOf(HANDLE handle, std::uint64_t& size, bool& isDevice) {
  isDevice = false;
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
    isDevice = true;
    return true;
  }
  if (::GetFileSizeEx(handle, &fileSize)) {
    size = std::uint64_t(fileSize.QuadPart);
    return true;
  }
  return false;
}

// The device's sector size as it reports it, 512 when it does not.
std::size_t sectorSizeOf(HANDLE handle) {
  DISK_GEOMETRY geometry;
  DWORD got = 0;
  if (::DeviceIoControl(handle, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &geometry,
                        sizeof geometry, &got, nullptr)) {
    DWORD n = geometry.BytesPerSector;
    if (n >= 512 && n <= 4096 && (n & (n - 1)) == 0) return n;
  }
  return 512;
}

// Reads exactly `size` bytes at `offset`, or fails with the system's error
// (0 for an early end).
bool readExactly(HANDLE handle, std::uint64_t offset, char* bytes, std::size_t size, int& error) {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD wanted = DWORD(std::min<std::size_t>(size, std::size_t(1) << 30));
    DWORD got = 0;
    if (!::ReadFile(handle, bytes, wanted, &got, &at)) {
      DWORD why = ::GetLastError();
      error = why == ERROR_HANDLE_EOF ? 0 : int(why);
      return false;
    }
    if (got == 0) {
      error = 0;
      return false;
    }
    bytes += got;
    size -= got;
    offset += got;
  }
  return true;
}

}  // namespace

ImageFile::ImageFile() : state_(std::make_unique<State>()) {}
ImageFile::~ImageFile() { close(); }

bool ImageFile::open(const std::string& hostPath) {
  close();
  HANDLE handle = ::CreateFileW(widePath(hostPath).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    state_->error = int(::GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  std::uint64_t size = 0;
  bool isDirectory = ::GetFileInformationByHandle(handle, &info) &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  bool isDevice = false;
  if (::GetFileType(handle) != FILE_TYPE_DISK || isDirectory || !sizeOf(handle, size, isDevice)) {
    state_->error = int(::GetLastError());
    ::CloseHandle(handle);
    return false;
  }
  state_->handle = handle;
  state_->size = size;
  state_->sectorSize = 0;
  state_->deviceBuffer.reset();
  if (isDevice) {
    state_->sectorSize = sectorSizeOf(handle);
    state_->deviceBuffer.reset(
        static_cast<char*>(::operator new[](kDeviceBufferBytes, kDeviceBufferAlignment)));
  }
  // A sparse file's holes take no room on the disk.
  state_->stored = size;
  DWORD high = 0;
  DWORD low = ::GetCompressedFileSizeW(widePath(hostPath).c_str(), &high);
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

bool ImageFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
  if (state_->handle == INVALID_HANDLE_VALUE) return false;
  auto* bytes = static_cast<char*>(buffer);
  if (state_->sectorSize == 0) return readExactly(state_->handle, offset, bytes, size, state_->error);
  while (size > 0) {
    SectorWindow step = sectorWindow(offset, size, state_->sectorSize, kDeviceBufferBytes);
    if (!readExactly(state_->handle, step.readOffset, state_->deviceBuffer.get(),
                     step.readLength, state_->error))
      return false;
    std::memcpy(bytes, state_->deviceBuffer.get() + step.copyFrom, step.copyLength);
    bytes += step.copyLength;
    size -= step.copyLength;
    offset += step.copyLength;
  }
  return true;
}

std::uint64_t ImageFile::size() const { return state_->size; }

std::uint64_t ImageFile::storedBytes() const { return state_->stored; }

int ImageFile::lastError() const { return state_->error; }

// No hint is given here: the reads themselves are what Windows goes by.
void ImageFile::adviseWillRead(std::uint64_t, std::uint64_t) {}

ImageFile::Cached ImageFile::readAtIfCached(std::uint64_t, void*, std::size_t) {
  return Cached::unknown;
}

// A raw device's reads share one buffer of whole sectors.
bool ImageFile::readsInParallel() const { return false; }

}  // namespace vorna::os
