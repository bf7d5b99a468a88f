// The process: its environment, its working directory, its clock and its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorna::os {

// Makes sure descriptors 0, 1 and 2 are open, so no file takes their place.
// A closed standard output stays one that takes no write.
void guardStandardDescriptors();
std::optional<std::string> environment(const char* name);
// The names of the variables in the environment, in its order; empty where
// names are not told apart by case (Windows), as no spelling is then missed.
std::vector<std::string> environmentNames();
// The current directory, or nothing when the system cannot tell it (it was
// removed, or a directory on the way may not be read); `error` then holds why.
std::optional<std::string> workingDirectory(int& error);
// The path with symbolic links and "." or ".." resolved, or the path as given.
std::string canonicalPath(const std::string& path);
bool isDirectory(const std::string& hostPath);
// The root of a drive letter that VORNACHK_DRIVE_<L> does not map: the real
// drive of that letter on Windows; empty on POSIX, which has no drives (the
// drive table then takes the host root).
std::string unmappedDriveRoot(char letter);
[[noreturn]] void exitProcess(int code);
std::uint64_t monotonicMicroseconds();
// The processors this process may run on (its affinity mask, so a run under
// taskset counts only those), at least 1.
unsigned usableProcessors();
// How many more descriptors the process may open before RLIMIT_NOFILE stops
// it: the soft limit less the descriptors open now (counted up to 4,096;
// above that the limit alone decides). Windows has no such limit: 1 << 20.
std::size_t descriptorsAvailable();
// Between these two calls, threads that the calling thread starts inherit a
// mask that blocks every asynchronous signal, so that the handlers run on the
// program's main thread alone. Each thread that starts others calls both.
void blockSignalsForNewThreads();
void unblockSignalsAfterNewThreads();
// The system's words for an error number.
std::string errorText(int error);
// Whether a failed call's error (errno, or GetLastError on Windows) is one
// that DOS answers itself: no such entry, not a directory, no right to open
// it, a name that cannot be. Any other (an I/O error, memory or descriptors
// run out, a value too large) is the host failing, which DOS has no word for.
bool answersDosQuestion(int error);
// Whether a failed call's error says that the path names nothing (no such
// entry, or a component on the way that is no directory).
bool namesNoEntry(int error);

// A moment on the local calendar and clock, as a "dir" listing shows it.
struct LocalTime {
  int year = 1980;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};
std::optional<LocalTime> localTime(std::int64_t secondsSinceEpoch);

}  // namespace vorna::os
