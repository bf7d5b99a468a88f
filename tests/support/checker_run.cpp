#include "support/checker_run.h"

#ifndef _WIN32  // Windows starts the binary in checker_run_win32.cpp
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vorna::test {
namespace {

// The end follows the last line as well: "a" and "b" with "\n" give "a\nb\n", and an empty list
// gives an empty text.
std::string joinLines(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += end;
  }
  return text;
}

}  // namespace

#ifndef _WIN32
extern "C" char** environ;

std::vector<std::string> inheritedEnvironment(bool dropLocale) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    // Every name the checker reads, or hints at when it is near one, is the
    // test's to set: a script's own VORNACHK_ALL_TARGETS is not the run's.
    if (entry.starts_with("VORNACHK_")) continue;
    if (dropLocale && (entry.starts_with("LANG=") || entry.starts_with("LC_"))) continue;
    env.emplace_back(entry);
  }
  return env;
}

namespace {

// The words that start a program of this build: on a cross build the
// emulator's (VORNACHK_EMULATOR, joined by "|"), which the kernel here needs
// to run the target's binary; none on a native one.
std::vector<std::string> emulatorWords() {
  std::vector<std::string> words;
#ifdef VORNACHK_EMULATOR
  std::string_view rest = VORNACHK_EMULATOR;
  while (!rest.empty()) {
    std::size_t end = std::min(rest.find('|'), rest.size());
    words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
#endif
  return words;
}

}  // namespace

void execCheckerHere(std::vector<std::string>& args, std::vector<std::string>& env) {
  std::vector<std::string> emulator = emulatorWords();
  std::vector<char*> argv, envp;
  for (auto& word : emulator) argv.push_back(word.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  // qemu-user hands its environment to the program it runs in reverse
  // order; reversed here, the program sees the order the run set.
  if (!emulator.empty()) std::reverse(envp.begin(), envp.end());
  envp.push_back(nullptr);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

bool startsUnderEmulator() { return !emulatorWords().empty(); }

void placeChecker(const TempTree& tree, std::string_view relative) {
  std::vector<std::string> emulator = emulatorWords();
  if (emulator.empty()) {
    tree.symlink(VORNACHK_BINARY, relative);
    return;
  }
  std::string script = "#!/bin/sh\nexec";
  for (const std::string& word : emulator) script += " '" + word + "'";
  script += " '" VORNACHK_BINARY "' \"$@\"\n";
  tree.writeFile(relative, script);
  tree.setMode(relative, 0755);
}

void execChecker(const std::string& cwd, std::vector<std::string>& args,
                 std::vector<std::string>& env) {
  if (::chdir(cwd.c_str()) != 0) ::_exit(126);
  execCheckerHere(args, env);
}

namespace {

std::string logPathIn(const std::string& cwd) {
  return cwd.empty() ? "vornachk.log" : cwd + "/vornachk.log";
}

// A log that does not exist yet counts as 0 bytes, so the wait for it simply goes on.
std::size_t logSize(const TempTree& tree, const std::string& cwd) {
  struct stat st;
  if (::lstat(tree.path(logPathIn(cwd)).c_str(), &st) != 0) return 0;
  return std::size_t(st.st_size);
}

// Sends the signal once the log holds enough, before standard output is
// read at all: its pipe holds one page, so the program is caught with lines
// logged that it has not written there yet. After 10 s the signal goes
// anyway.
void signalOnceTheLogHasGrown(pid_t pid, int output, const TempTree& tree,
                              const RunOptions& options) {
#ifdef F_SETPIPE_SZ
  ::fcntl(output, F_SETPIPE_SZ, 4096);
#endif
  for (int waited = 0; waited < 10000; ++waited) {
    // A threshold of 0 is met at once, even without a log.
    if (logSize(tree, options.cwd) >= options.signalAtLogSize) break;
    ::usleep(1000);
  }
  ::kill(pid, options.signal);
}

}  // namespace

// No value means there is no regular file of that name, which a test can tell from an empty log;
// lstat does not follow a symbolic link, so a link counts as none.
std::optional<std::string> runLog(const TempTree& tree, const std::string& cwd) {
  struct stat st;
  if (::lstat(tree.path(logPathIn(cwd)).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return tree.readFile(logPathIn(cwd));
}

CheckerRun runChecker(const TempTree& tree, const RunOptions& options) {
  int input[2], output[2], errors[2];
  if (::pipe(input) != 0 || ::pipe(output) != 0 || ::pipe(errors) != 0)
    throw std::runtime_error("pipe");
  std::vector<std::string> env = inheritedEnvironment(false);
  if (options.mapDriveC) env.push_back("VORNACHK_DRIVE_C=" + tree.root());
  for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
  std::string cwd = tree.path(options.cwd);
  std::vector<std::string> args = {options.binary.empty() ? VORNACHK_BINARY : options.binary};
  args.insert(args.end(), options.args.begin(), options.args.end());

  // The keys are in the pipe before the program starts, as keys typed ahead
  // of a run are; a pipe holds far more than any test types.
  std::string_view keys = options.keys;
  while (!keys.empty()) {
    ssize_t n = ::write(input[1], keys.data(), keys.size());
    if (n <= 0) throw std::runtime_error("keys do not fit the pipe");
    keys.remove_prefix(std::size_t(n));
  }
  ::close(input[1]);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // A signal that dumps core leaves no core file behind.
    struct rlimit noCore = {0, 0};
    if (options.signal) ::setrlimit(RLIMIT_CORE, &noCore);
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    if (!options.standardOutput.empty()) {
      int fd = ::open(options.standardOutput.c_str(), O_WRONLY);
      if (fd < 0 || ::dup2(fd, 1) != 1) ::_exit(125);
      ::close(fd);
    }
    ::dup2(errors[1], 2);
    for (int fd : {input[0], output[0], output[1], errors[0], errors[1]}) ::close(fd);
    if (options.closeStandardOutput) ::close(1);
    for (int signal : options.ignoredSignals) ::signal(signal, SIG_IGN);
    if (options.addressSpaceLimit) {
      struct rlimit limit = {rlim_t(options.addressSpaceLimit), rlim_t(options.addressSpaceLimit)};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    }
    if (options.fileSizeLimit) {
      struct rlimit limit = {rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
      // An ignored signal stays ignored across exec.
      ::signal(SIGXFSZ, options.fileSizeSignalAtDefault ? SIG_DFL : SIG_IGN);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    if (options.userId >= 0 && (::setgid(gid_t(options.userId)) != 0 ||
                                ::setuid(uid_t(options.userId)) != 0))
      ::_exit(125);
    if (options.beforeStart) {
      options.beforeStart();
      execCheckerHere(args, env);
    }
    execChecker(cwd, args, env);
  }
  ::close(input[0]);
  ::close(output[1]);
  ::close(errors[1]);

  CheckerRun run;
  char buffer[65536];
  if (options.signal) signalOnceTheLogHasGrown(pid, output[0], tree, options);
  for (;;) {
    ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.console.append(buffer, std::size_t(n));
  }
  ::close(output[0]);
  // The port's own lines are few: they fit the pipe while stdout is read.
  for (;;) {
    ssize_t n = ::read(errors[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.errors.append(buffer, std::size_t(n));
  }
  ::close(errors[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.log = runLog(tree, options.cwd);
  return run;
}
#endif

std::string consoleText(std::initializer_list<std::string_view> lines) {
  return consoleText(std::vector<std::string>(lines.begin(), lines.end()));
}
std::string logText(std::initializer_list<std::string_view> lines) {
  return logText(std::vector<std::string>(lines.begin(), lines.end()));
}
std::string consoleText(const std::vector<std::string>& lines) { return joinLines(lines, "\n"); }
// Drops a carriage return only directly before a line feed: "a\r\nb\rc" becomes "a\nb\rc".
std::string consoleFormOfLog(std::string_view log) {
  std::string console;
  for (std::size_t at = 0; at < log.size(); ++at)
    if (!(log[at] == '\r' && at + 1 < log.size() && log[at + 1] == '\n')) console += log[at];
  return console;
}
std::string logText(const std::vector<std::string>& lines) { return joinLines(lines, "\r\n"); }
std::string dosText(const std::vector<std::string>& lines) { return joinLines(lines, "\r\n"); }

// A last line without its line feed is marked: "a\nb" gives "a" and "b (no line end)", while "a\n"
// gives just "a".
std::vector<std::string> consoleLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      lines.back() += " (no line end)";
      break;
    }
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string> goodControlLines() {
  return {
      "; VORNA control file",
      "UUCICO: C:\\UUCP\\UUCICO.EXE",
      "SCAN MINUTES: 30",
      "HOST: gate",
      "DOMAIN: example.org",
      "ORGANIZATION: Example BBS",
      "BOARD: GENERAL",
      "UUCPIN: C:\\UUCP\\SPOOL",
      "UUCPOUT: C:\\UUCP\\OUT",
      "ENCLOSURE: C:\\VORNA\\ENCL",
      "USERLOG: C:\\DAXL",
      "LOGFILE: C:\\VORNA\\VORNA.LOG",
      "MAIL LOG: ON",
      "UUCPNAME: example",
  };
}

// The places match goodControlLines when C: is the tree's root, as with mapDriveC: SPOOL is its
// UUCPIN and DAXL its USERLOG, so a path changed there must change here too.
void writeGoodSetup(const TempTree& tree) {
  tree.writeFile("DAXL/VORNA.CTL", dosText(goodControlLines()));
  tree.writeFile("DAXL/USERLOG.BBS", "users");
  tree.writeFile("UUCP/SPOOL/X0001.X", "U news gate\nC rmail someone\n");
  tree.makeDir("UUCP/OUT");
  tree.makeDir("VORNA/ENCL");
  tree.writeFile("VORNA/README.TXT", "the gateway's own directory");
}

}  // namespace vorna::test
