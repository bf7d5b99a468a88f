// vornachk with every read of a host directory and of a disk image slowed
// down, as on a network share or a slow card, so that a drive listing of a
// small tree runs long enough for its progress line to show.
#include <time.h>

#include <string>

#include "driver/run_driver.h"
#include "platform/os/posix/system_calls.h"

namespace {

constexpr long kDelayNanoseconds = 40L * 1000 * 1000;

vorna::os::SystemCalls fast;

void pause() {
  struct timespec delay = {0, kDelayNanoseconds};
  while (::nanosleep(&delay, &delay) != 0) {
  }
}

long slowReadDirectory(int fd, char* buffer, std::size_t size) {
  pause();
  return fast.readDirectory(fd, buffer, size);
}

struct dirent* slowReadDirectoryStream(DIR* stream) {
  pause();
  return fast.readDirectoryStream(stream);
}

ssize_t slowPread(int fd, void* buffer, std::size_t size, off_t offset) {
  pause();
  return fast.pread(fd, buffer, size, offset);
}

}  // namespace

int main(int argc, char** argv) {
  vorna::os::SystemCalls& calls = vorna::os::systemCalls();
  fast = calls;
  calls.readDirectory = slowReadDirectory;
  calls.readDirectoryStream = slowReadDirectoryStream;
  calls.pread = slowPread;
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  vorna::runChecker(tail);
}
