// POSIX system calls, and nothing else: every decision about what they mean
// for DOS is made above this file.
#include "platform/os.h"
#include "platform/host_path_join.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__linux__)
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#elif defined(__APPLE__)
#include <sys/xattr.h>
#endif

// Linux reads directories with getdents64 straight into one large buffer;
// other systems (or a build that asks for it) use fdopendir and readdir.
#if defined(__linux__) && !defined(VORNACHK_PORTABLE_READDIR)
#define VORNACHK_GETDENTS 1
#include <sys/syscall.h>
#endif

#include "platform/dos_attributes.h"

namespace vorna::os {
namespace {

constexpr char kDosAttribName[] = "user.DOSATTRIB";
constexpr std::size_t kDosAttribMax = 256;
#if VORNACHK_GETDENTS
constexpr long kDirBufferSize = 32768;
#endif
#if defined(__linux__)
constexpr long kMsdosMagic = 0x4d44;
#endif

EntryStat statFacts(const struct stat& st) {
  EntryStat facts;
  facts.isRegular = S_ISREG(st.st_mode);
  facts.isDirectory = S_ISDIR(st.st_mode);
  facts.ownerMayWrite = (st.st_mode & S_IWUSR) != 0;
  facts.size = std::uint64_t(st.st_size);
  facts.modified = st.st_mtime;
  facts.device = std::uint64_t(st.st_dev);
  return facts;
}

std::optional<std::string> attribValue(long length, const char* buffer) {
  if (length < 0) return std::nullopt;
  return std::string(buffer, std::size_t(length));
}

// The user.DOSATTRIB value through a path (following a final symbolic link
// or not) or an open descriptor; negative when there is none. A system
// without extended attributes has none, and the DOS bits then come from the
// name and the mode alone.
long pathDosAttrib(const char* path, bool followLink, char* buffer, std::size_t size) {
#if defined(__linux__)
  return followLink ? ::getxattr(path, kDosAttribName, buffer, size)
                    : ::lgetxattr(path, kDosAttribName, buffer, size);
#elif defined(__APPLE__)
  return ::getxattr(path, kDosAttribName, buffer, size, 0, followLink ? 0 : XATTR_NOFOLLOW);
#else
  (void)path, (void)followLink, (void)buffer, (void)size;
  return -1;
#endif
}

long descriptorDosAttrib(int fd, char* buffer, std::size_t size) {
#if defined(__linux__)
  return ::fgetxattr(fd, kDosAttribName, buffer, size);
#elif defined(__APPLE__)
  return ::fgetxattr(fd, kDosAttribName, buffer, size, 0, 0);
#else
  (void)fd, (void)buffer, (void)size;
  return -1;
#endif
}

// Open flags for reading that never block and never follow into a terminal.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The user.DOSATTRIB value of entry `name` of the directory open as `dirFd`,
// a final symbolic link followed, asked without the directory's path (which
// may be longer than PATH_MAX): through /proc/self/fd where Linux has it,
// else through a descriptor of the entry itself.
long childDosAttribAt(int dirFd, std::string_view name, char* buffer, std::size_t size) {
  long length = -1;
#if defined(__linux__)
  std::string through = "/proc/self/fd/" + std::to_string(dirFd) + "/";
  through.append(name);
  length = ::getxattr(through.c_str(), kDosAttribName, buffer, size);
  if (length >= 0 || errno != ENOENT) return length;
#endif
  std::string child(name);
  int fd = ::openat(dirFd, child.c_str(), kReadFlags);
  if (fd < 0) return -1;
  length = descriptorDosAttrib(fd, buffer, size);
  ::close(fd);
  return length;
}

// The read-only bit of a user.DOSATTRIB value, when it has a usable one.
bool dosAttribSaysReadOnly(long length, const char* buffer) {
  if (length < 0) return false;
  auto bits = bitsFromDosAttrib(std::string_view(buffer, std::size_t(length)));
  return bits && (*bits & kAttrReadOnly);
}

bool isDotOrDotDot(const char* name, std::size_t length) {
  return (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
}

}  // namespace

// ---- Directories ---------------------------------------------------------

Directory::~Directory() { close(); }

bool Directory::open(const std::string& hostPath) {
  close();
  fd_ = ::open(hostPath.c_str(), kReadFlags | O_DIRECTORY);
  if (fd_ < 0) return false;
  path_ = hostPath;
  return true;
}

bool Directory::openChild(const Directory& parent, std::string_view name) {
  close();
  std::string child(name);
  fd_ = ::openat(parent.fd_, child.c_str(), kReadFlags | O_DIRECTORY | O_NOFOLLOW);
  path_.clear();
  return fd_ >= 0;
}

bool Directory::duplicate(const Directory& other) {
  close();
  if (other.fd_ < 0) return false;
  fd_ = ::fcntl(other.fd_, F_DUPFD_CLOEXEC, 0);
  path_.clear();
  return fd_ >= 0;
}

void Directory::close() {
#if !VORNACHK_GETDENTS
  if (stream_) {
    ::closedir(static_cast<DIR*>(stream_));  // closes fd_ with it
    stream_ = nullptr;
    fd_ = -1;
  }
#endif
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  delete[] buffer_;
  buffer_ = nullptr;
  filled_ = offset_ = 0;
  fat_ = -1;
}

#if VORNACHK_GETDENTS

bool Directory::readEntry(DirEntry& entry) {
  if (fd_ < 0) return false;
  if (!buffer_) buffer_ = new char[kDirBufferSize];
  // The layout of one record of getdents64 (struct linux_dirent64).
  struct Dirent64 {
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
  };
  for (;;) {
    if (offset_ >= filled_) {
      filled_ = ::syscall(SYS_getdents64, fd_, buffer_, kDirBufferSize);
      offset_ = 0;
      if (filled_ <= 0) {
        // Read to its end: a directory kept open while its subdirectories
        // are walked holds no entry buffer, whatever the depth.
        delete[] buffer_;
        buffer_ = nullptr;
        return false;
      }
    }
    const char* record = buffer_ + offset_;
    unsigned short reclen;
    unsigned char type;
    std::memcpy(&reclen, record + offsetof(Dirent64, reclen), sizeof reclen);
    std::memcpy(&type, record + offsetof(Dirent64, type), sizeof type);
    if (reclen == 0) return false;  // never seen; would not move on
    offset_ += reclen;
    const char* name = record + offsetof(Dirent64, name);
    std::size_t length = std::strlen(name);
    if (isDotOrDotDot(name, length)) continue;
    entry.name = std::string_view(name, length);
    switch (type) {
      case DT_REG: entry.type = EntryType::regular; break;
      case DT_DIR: entry.type = EntryType::directory; break;
      case DT_LNK: case DT_UNKNOWN: entry.type = EntryType::unknown; break;
      default: entry.type = EntryType::other; break;
    }
    return true;
  }
}

#else

bool Directory::readEntry(DirEntry& entry) {
  if (fd_ < 0) return false;
  if (!stream_) {
    // The stream takes over the descriptor; fd_ stays usable for the *at calls.
    stream_ = ::fdopendir(fd_);
    if (!stream_) return false;
  }
  for (;;) {
    struct dirent* found = ::readdir(static_cast<DIR*>(stream_));
    if (!found) return false;
    const char* name = found->d_name;
    std::size_t length = std::strlen(name);
    if (isDotOrDotDot(name, length)) continue;
    entry.name = std::string_view(name, length);
    entry.type = EntryType::unknown;  // d_type is not everywhere: stat tells
#if defined(DT_REG) && defined(DT_DIR) && defined(DT_LNK) && defined(DT_UNKNOWN)
    switch (found->d_type) {
      case DT_REG: entry.type = EntryType::regular; break;
      case DT_DIR: entry.type = EntryType::directory; break;
      case DT_LNK: case DT_UNKNOWN: break;
      default: entry.type = EntryType::other; break;
    }
#endif
    return true;
  }
}

#endif

std::optional<EntryStat> Directory::stat() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return statFacts(st);
}

std::optional<std::uint64_t> Directory::volume() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return std::uint64_t(st.st_dev);
}

std::optional<EntryStat> Directory::statChild(std::string_view name) const {
  struct stat st;
  std::string child(name);
  if (fd_ < 0 || ::fstatat(fd_, child.c_str(), &st, 0) != 0) return std::nullopt;
  return statFacts(st);
}

std::optional<std::string> Directory::dosAttrib() const {
  char buffer[kDosAttribMax];
  if (fd_ < 0) return std::nullopt;
  return attribValue(descriptorDosAttrib(fd_, buffer, sizeof buffer), buffer);
}

std::optional<std::string> Directory::childDosAttrib(std::string_view name) const {
  char buffer[kDosAttribMax];
  if (fd_ < 0) return std::nullopt;
  long length = childDosAttribAt(fd_, name, buffer, sizeof buffer);
  if (length < 0 && errno == ENOENT && !path_.empty()) {
    std::string child = joinHostPath(path_, name);
    length = pathDosAttrib(child.c_str(), true, buffer, sizeof buffer);
  }
  return attribValue(length, buffer);
}

bool Directory::onFatVolume() const {
#if defined(__linux__)
  if (fat_ < 0) {
    struct statfs fs;
    fat_ = (fd_ >= 0 && ::fstatfs(fd_, &fs) == 0 && long(fs.f_type) == kMsdosMagic) ? 1 : 0;
  }
  return fat_ == 1;
#else
  return false;
#endif
}

std::optional<std::uint8_t> Directory::childFatBits(std::string_view name) const {
#if defined(__linux__)
  if (!onFatVolume()) return std::nullopt;
  std::string child(name);
  int fd = ::openat(fd_, child.c_str(), kReadFlags);
  if (fd < 0) return std::nullopt;
  std::uint32_t bits = 0;
  int rc = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits);
  ::close(fd);
  if (rc != 0) return std::nullopt;
  return std::uint8_t(bits);
#else
  (void)name;
  return std::nullopt;
#endif
}

// ---- Files ---------------------------------------------------------------

bool InputFile::open(const std::string& hostPath) {
  close();
  int fd = ::open(hostPath.c_str(), kReadFlags);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = std::uint64_t(st.st_size);
  return true;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

long InputFile::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0 || errno != EINTR) return long(n);
  }
}

bool InputFile::seek(std::uint64_t position) {
  return fd_ >= 0 && ::lseek(fd_, off_t(position), SEEK_SET) == off_t(position);
}

bool OutputFile::create(const std::string& hostPath) {
  close();
  error_ = 0;
  // Never through a symbolic link, never into a device, FIFO or directory
  // (not even opened: opening one can have effects of its own), and never
  // emptying a file before it is known to be fit.
  int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
  } else if (errno == ENOENT) {
    flags |= O_CREAT | O_EXCL;  // if something takes the name meanwhile, give up
  } else {
    return false;
  }
  int fd = ::open(hostPath.c_str(), flags, 0666);
  if (fd < 0) return false;
  bool fit = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR);
  if (fit) {
    char buffer[kDosAttribMax];
    fit = !dosAttribSaysReadOnly(descriptorDosAttrib(fd, buffer, sizeof buffer), buffer);
  }
  if (!fit || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void OutputFile::close() {
  // A file system that writes back late (NFS) reports a failed write here.
  if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR && error_ == 0) error_ = errno;
  fd_ = -1;
}

bool OutputFile::write(std::string_view first, std::string_view second) {
  if (fd_ < 0) return false;
  bool written = writeBoth(first, second);
  if (!written && error_ == 0) error_ = errno ? errno : EIO;
  return written;
}

bool OutputFile::writeBoth(std::string_view first, std::string_view second) {
  struct iovec parts[2] = {
      {const_cast<char*>(first.data()), first.size()},
      {const_cast<char*>(second.data()), second.size()},
  };
  int count = second.empty() ? 1 : 2;
  std::size_t total = first.size() + second.size();
  ssize_t n;
  do n = ::writev(fd_, parts, count);
  while (n < 0 && errno == EINTR);
  if (n == ssize_t(total)) return true;
  if (n < 0) return false;
  // A short write: finish it piece by piece.
  std::size_t done = std::size_t(n);
  for (std::string_view piece : {first, second}) {
    if (done >= piece.size()) {
      done -= piece.size();
      continue;
    }
    piece.remove_prefix(done);
    done = 0;
    while (!piece.empty()) {
      ssize_t m = ::write(fd_, piece.data(), piece.size());
      if (m < 0 && errno == EINTR) continue;
      if (m == 0) errno = ENOSPC;  // a regular file takes no bytes only when full
      if (m <= 0) return false;
      piece.remove_prefix(std::size_t(m));
    }
  }
  return true;
}

bool removeFile(const std::string& hostPath) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
    return false;
  char buffer[kDosAttribMax];
  if (dosAttribSaysReadOnly(pathDosAttrib(hostPath.c_str(), false, buffer, sizeof buffer), buffer))
    return false;
  return ::unlink(hostPath.c_str()) == 0;
}

// ---- Process -------------------------------------------------------------

void guardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string workingDirectory() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return "/";
  return buffer;
}

std::string canonicalPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return path;
  return buffer;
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
  rlim_t soft = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : rlim_t(256);
  if (soft == RLIM_INFINITY || soft > rlim_t(1) << 20) soft = rlim_t(1) << 20;
  // One poll asks about all of them: a closed descriptor answers POLLNVAL.
  nfds_t count = nfds_t(soft < kCounted ? soft : kCounted);
  std::vector<struct pollfd> asked(count);
  for (nfds_t fd = 0; fd < count; ++fd) asked[fd] = {int(fd), 0, 0};
  std::size_t open = 0;
  if (::poll(asked.data(), count, 0) >= 0) {
    for (nfds_t fd = 0; fd < count; ++fd)
      if (!(asked[fd].revents & POLLNVAL)) ++open;
  } else {
    for (nfds_t fd = 0; fd < count; ++fd)
      if (::fcntl(int(fd), F_GETFD) != -1) ++open;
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

// ---- Console and keyboard ------------------------------------------------

namespace {

struct termios savedTerminal;
volatile sig_atomic_t terminalSaved = 0;

}  // namespace

bool standardOutputIsTerminal() { return ::isatty(1) == 1; }
bool standardInputIsTerminal() { return ::isatty(0) == 1; }

void writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(1, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(std::size_t(n));
  }
}

void clearConsole() { writeStandardOutput("\x1b[H\x1b[2J"); }

std::string_view consoleLineEnd() { return "\n"; }

std::string localeCharacterSet() {
  // A locale object of its own, so the program's C locale stays in force.
  locale_t user = ::newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (user == locale_t(0)) return {};
  const char* codeset = ::nl_langinfo_l(CODESET, user);
  std::string name = codeset ? codeset : "";
  ::freelocale(user);
  return name;
}

namespace {

// A run in the background of a job-control shell leaves the terminal alone:
// its modes and its keys belong to the job in the foreground, and touching
// them would stop the run (SIGTTOU, SIGTTIN).
bool terminalBelongsToAnotherJob() {
  pid_t foreground = ::tcgetpgrp(0);
  return foreground != -1 && foreground != ::getpgrp();
}

// The modes put back even from the background (after Ctrl-Z and "bg"): with
// SIGTTOU blocked the kernel lets it happen instead of stopping the run.
// Async-signal-safe.
void restoreSavedTerminal() {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  ::tcsetattr(0, TCSANOW, &savedTerminal);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void enterKeyMode() {
  if (terminalSaved || terminalBelongsToAnotherJob() || ::tcgetattr(0, &savedTerminal) != 0)
    return;
  struct termios keys = savedTerminal;
  keys.c_lflag &= ~tcflag_t(ICANON | ECHO);
  keys.c_lflag |= ISIG;
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  terminalSaved = 1;
  ::tcsetattr(0, TCSANOW, &keys);
}

void leaveKeyMode() {
  if (!terminalSaved) return;
  restoreSavedTerminal();
  terminalSaved = 0;
}

void discardTypedKeys() {
  if (::isatty(0) == 1 && !terminalBelongsToAnotherJob()) ::tcflush(0, TCIFLUSH);
}

std::size_t readWaitingKeys(char* buffer, std::size_t size) {
  if (::isatty(0) == 1 && terminalBelongsToAnotherJob()) return 0;
  struct pollfd waiting = {0, POLLIN, 0};
  int ready;
  do ready = ::poll(&waiting, 1, 0);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0 || !(waiting.revents & POLLIN)) return 0;
  ssize_t n = ::read(0, buffer, size);
  return n > 0 ? std::size_t(n) : 0;
}

// ---- Signals -------------------------------------------------------------

namespace {

volatile sig_atomic_t breakFlag = 0;
char removeOnSignal[PATH_MAX] = {0};

void onBreak(int) { breakFlag = 1; }

// Everything here is async-signal-safe: put the terminal back, remove a
// half-written listing, then die of the same signal.
void onTerminate(int signal) {
  if (terminalSaved) restoreSavedTerminal();
  if (removeOnSignal[0]) ::unlink(removeOnSignal);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
  handle(SIGINT, onBreak);
  handle(SIGTERM, onTerminate);
  handle(SIGHUP, onTerminate);
  handle(SIGQUIT, onTerminate);
  handle(SIGPIPE, SIG_IGN);
}

bool breakRequested() { return breakFlag != 0; }

void setRemoveOnSignal(const std::string& hostPath) {
  // Blocking the terminating signals keeps the handler from seeing half a name.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGHUP);
  sigaddset(&block, SIGQUIT);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  std::size_t n = hostPath.size() < sizeof removeOnSignal - 1 ? hostPath.size() : 0;
  std::memcpy(removeOnSignal, hostPath.data(), n);
  removeOnSignal[n] = '\0';
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

// ---- Local time (drive listing) ------------------------------------------

std::optional<LocalTime> localTime(std::int64_t secondsSinceEpoch) {
  time_t moment = time_t(secondsSinceEpoch);
  if (std::int64_t(moment) != secondsSinceEpoch) return std::nullopt;
  struct tm parts;
  if (!::localtime_r(&moment, &parts)) return std::nullopt;
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min};
}

}  // namespace vorna::os
