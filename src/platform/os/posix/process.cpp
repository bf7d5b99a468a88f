// The process on POSIX: environment, working directory, clock, local time.
#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/os/posix/system_calls.h"
extern char** environ;  // POSIX declares it for the program to give

namespace vorna::os {

void guardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (systemCalls().descriptorFlags(fd) != -1 || errno != EBADF) continue;
    // A standard output closed when the run starts is held by the null device
    // opened for reading only, so that every write to it fails (EBADF) as it
    // would have, and the run tells that no report reached it.
    int opened = systemCalls().open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY, 0);
    if (opened >= 0 && opened != fd) {
      systemCalls().duplicateTo(opened, fd);
      systemCalls().close(opened);
    }
  }
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> environmentNames() {
  std::vector<std::string> names;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text = *entry;
    names.emplace_back(text.substr(0, text.find('=')));
  }
  return names;
}

// getcwd with no buffer of its own gives a path of any length, beyond
// PATH_MAX too (glibc, musl and the BSDs all take it so).
std::optional<std::string> workingDirectory(int& error) {
  char* path = systemCalls().getcwd(nullptr, 0);
  if (!path) {
    error = errno;
    return std::nullopt;
  }
  std::string result(path);
  std::free(path);
  return result;
}

std::string canonicalPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!systemCalls().realpath(path.c_str(), buffer)) return path;
  return buffer;
}

bool isDirectory(const std::string& hostPath) {
  struct stat st;
  return systemCalls().stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string unmappedDriveRoot(char) { return {}; }

void exitProcess(int code) { std::exit(code); }

std::uint64_t monotonicMicroseconds() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::uint64_t(ts.tv_sec) * 1000000u + std::uint64_t(ts.tv_nsec) / 1000u;
}

unsigned usableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return unsigned(CPU_COUNT(&set));
#endif
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? unsigned(online) : 1u;
}

std::size_t descriptorsAvailable() {
  // A new descriptor takes the lowest free number, and fails at the limit.
  constexpr rlim_t kCounted = 4096;
  struct rlimit limit;
  rlim_t soft = systemCalls().getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : rlim_t(256);
  if (soft == RLIM_INFINITY || soft > rlim_t(1) << 20) soft = rlim_t(1) << 20;
  // One poll asks about all of them: a closed descriptor answers POLLNVAL.
  nfds_t count = nfds_t(soft < kCounted ? soft : kCounted);
  std::vector<struct pollfd> asked(count);  // its own, so two threads may ask at once
  for (nfds_t fd = 0; fd < count; ++fd) asked[fd] = {int(fd), 0, 0};
  std::size_t open = 0;
  if (systemCalls().poll(asked.data(), count, 0) >= 0) {
    for (nfds_t fd = 0; fd < count; ++fd)
      if (!(asked[fd].revents & POLLNVAL)) ++open;
  } else {
    for (nfds_t fd = 0; fd < count; ++fd)
      if (systemCalls().descriptorFlags(int(fd)) != -1) ++open;
  }
  return std::size_t(soft) > open ? std::size_t(soft) - open : 0;
}

namespace {

thread_local sigset_t maskBeforeThreads;  // each starting thread's own

}  // namespace

void blockSignalsForNewThreads() {
  // Signals the kernel sends to the thread that caused them stay open: a
  // blocked SIGSEGV would kill the process without a word.
  sigset_t async;
  sigfillset(&async);
  for (int synchronous : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
    sigdelset(&async, synchronous);
  ::pthread_sigmask(SIG_BLOCK, &async, &maskBeforeThreads);
}

void unblockSignalsAfterNewThreads() { ::pthread_sigmask(SIG_SETMASK, &maskBeforeThreads, nullptr); }

std::string errorText(int error) { return std::strerror(error); }

bool namesNoEntry(int error) { return error == ENOENT || error == ENOTDIR; }

bool answersDosQuestion(int error) {
  switch (error) {
    case 0:             // not a regular file, not a directory: what DOS sees
    case ENOENT:        // no such entry: not found
    case ENOTDIR:       // a component is a file: path not found
    case ELOOP:         // a link not followed, or a loop: not found
    case ENAMETOOLONG:  // no such name on a DOS disk
    case EACCES:        // no right to search or open it: cannot be opened
    case EPERM:
    case ENXIO:         // a socket, or a device without its device
    case ENODEV:
    case ENODATA:       // no DOS attribute kept: none of the bits set
#if defined(ENOMEDIUM)
    case ENOMEDIUM:     // no disk in the drive: drive not ready
#endif
      return true;
    default:
      return false;
  }
}

std::optional<LocalTime> localTime(std::int64_t secondsSinceEpoch) {
  time_t moment = time_t(secondsSinceEpoch);
  if (std::int64_t(moment) != secondsSinceEpoch) return std::nullopt;
  struct tm parts;
  if (!::localtime_r(&moment, &parts)) return std::nullopt;
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min};
}

}  // namespace vorna::os
