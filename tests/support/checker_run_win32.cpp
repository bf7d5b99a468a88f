// runChecker on Windows: vornachk.exe started with CreateProcess, its
// standard input and output pipes, in the run's working directory.
#include "support/checker_run_win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/dos/dos_name.h"

namespace vorna::test {
namespace {

// The name of one "NAME=value" entry; Windows names ignore case.
std::string_view entryName(std::string_view entry) {
  std::size_t equals = entry.find('=', 1);  // "=C:=C:\dir" entries begin with "="
  return entry.substr(0, equals == std::string_view::npos ? entry.size() : equals);
}

// This process's environment without any VORNACHK_ variable (every name the
// checker reads, or hints at when it is near one, is the test's to set) and
// without the names the run sets, then the run's own entries, as
// CreateProcess takes it.
std::string childEnvironment(const TempTree& tree, const RunOptions& options) {
  std::vector<std::string> added;
  if (options.mapDriveC) added.push_back("VORNACHK_DRIVE_C=" + tree.root());
  for (const auto& [name, value] : options.env) added.push_back(name + "=" + value);

  std::string block;
  char* inherited = ::GetEnvironmentStringsA();
  for (const char* e = inherited; e && *e; e += std::strlen(e) + 1) {
    std::string_view entry(e);
    std::string_view name = entryName(entry);
    if (name.size() >= 9 && sameNameIgnoringCase(name.substr(0, 9), "VORNACHK_")) continue;
    bool replaced = std::any_of(added.begin(), added.end(), [&](const std::string& a) {
      return sameNameIgnoringCase(entryName(a), name);
    });
    if (replaced) continue;
    block.append(entry);
    block.push_back('\0');
  }
  if (inherited) ::FreeEnvironmentStringsA(inherited);
  for (const std::string& entry : added) {
    block.append(entry);
    block.push_back('\0');
  }
  block.push_back('\0');
  return block;
}

// One argument quoted the way the C runtime splits a command line.
void appendArgument(std::string& line, std::string_view argument) {
  if (!line.empty()) line.push_back(' ');
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    line.append(argument);
    return;
  }
  line.push_back('"');
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(2 * backslashes, '\\');
  line.push_back('"');
}

// The binary's path as the build wrote it. Under Wine that is a path of the
// build host, which Wine itself turns into its Windows form.
std::string binaryPath() {
  std::string path = VORNACHK_BINARY;
  if (path.empty() || path[0] != '/') return path;
  using DosName = WCHAR*(CDECL*)(const char*);
  auto toDos = reinterpret_cast<DosName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (!toDos) return path;
  WCHAR* wide = toDos(path.c_str());
  if (!wide) return path;
  int n = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string dos(n > 0 ? std::size_t(n) : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, wide, -1, dos.data(), n, nullptr, nullptr);
  ::HeapFree(::GetProcessHeap(), 0, wide);
  if (!dos.empty()) dos.pop_back();  // the NUL
  return dos.empty() ? path : dos;
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ~Pipe() {
    if (read) ::CloseHandle(read);
    if (write) ::CloseHandle(write);
  }
};

// A pipe of which the child inherits one end only: the one it reads from
// when `childReads`, else the one it writes to.
void makePipe(Pipe& pipe, bool childReads, DWORD size) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(&pipe.read, &pipe.write, &inherit, size)) failWin32("CreatePipe");
  ::SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
}

void closeHandle(HANDLE& handle) {
  if (handle) ::CloseHandle(handle);
  handle = nullptr;
}

// The Windows console ends each report line with CR LF where POSIX writes LF.
// A line read from a text file never holds a CR (a CR ends it), so taking the
// CR of each CR LF gives the bytes a POSIX run shows, and the tests compare
// the same bytes on both systems. (Only a binary CONFIG.CTL record could put
// CR LF inside a line, which no test does.)
std::string withPosixLineEnds(std::string_view console) {
  std::string lines;
  lines.reserve(console.size());
  for (std::size_t i = 0; i < console.size(); ++i)
    if (!(console[i] == '\r' && i + 1 < console.size() && console[i + 1] == '\n'))
      lines.push_back(console[i]);
  return lines;
}

}  // namespace

CheckerRun runChecker(const TempTree& tree, const RunOptions& options) {
  CheckerRun run = runCheckerKeepingCrLf(tree, options);
  run.console = withPosixLineEnds(run.console);
  return run;
}

CheckerProcess::CheckerProcess(const TempTree& tree, const RunOptions& options, HANDLE input,
                               HANDLE output, HANDLE errors) {
  std::string commandLine;
  std::string binary = binaryPath();
  appendArgument(commandLine, binary);
  for (const std::string& a : options.args) appendArgument(commandLine, a);
  std::string env = childEnvironment(tree, options);
  std::string cwd = tree.path(options.cwd);

  HANDLE ownErrors = nullptr;
  if (!errors) {
    ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE),
                      ::GetCurrentProcess(), &ownErrors, 0, TRUE, DUPLICATE_SAME_ACCESS);
    errors = ownErrors;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  bool started = ::CreateProcessA(binary.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                  env.data(), cwd.c_str(), &startup, &process_);
  closeHandle(ownErrors);
  if (!started) {
    startError_ = ::GetLastError();
    process_ = {};
    // As the POSIX runner's child ends: 126 without its directory, else 127.
    bool noDirectory = ::GetFileAttributesA(cwd.c_str()) == INVALID_FILE_ATTRIBUTES;
    startFailure_ = noDirectory ? 126 : 127;
  }
}

CheckerProcess::~CheckerProcess() {
  if (!started()) return;
  if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(process_.hProcess, 1);
    ::WaitForSingleObject(process_.hProcess, INFINITE);
  }
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
}

int CheckerProcess::wait() {
  if (!started()) return startFailure_;
  ::WaitForSingleObject(process_.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process_.hProcess, &code);
  return int(code);
}

namespace {

CheckerRun runOnce(const TempTree& tree, const RunOptions& options) {
  Pipe input, output, errors;
  // The keys fit the pipe, so writing them all before the run never waits.
  makePipe(input, true, DWORD(std::max<std::size_t>(options.keys.size() + 1, 4096)));
  makePipe(output, false, 65536);
  // Standard error is read once standard output has ended: the few lines a
  // run writes there fit its pipe.
  makePipe(errors, false, 65536);
  std::string_view keys = options.keys;
  while (!keys.empty()) {
    DWORD written = 0;
    if (!::WriteFile(input.write, keys.data(), DWORD(keys.size()), &written, nullptr)) break;
    keys.remove_prefix(written);
  }
  closeHandle(input.write);

  CheckerProcess process(tree, options, input.read, output.write, errors.write);
  closeHandle(input.read);
  closeHandle(output.write);
  closeHandle(errors.write);
  CheckerRun run;
  if (!process.started()) {
    std::fprintf(stderr, "CreateProcess failed for vornachk.exe: error %lu\n", process.startError());
    run.exitCode = process.startFailure();
    return run;
  }

  run.console = readAll(output.read);
  run.errors = withPosixLineEnds(readAll(errors.read));
  run.exitCode = process.wait();
  std::string logPath = options.cwd.empty() ? "vornachk.log" : options.cwd + "/vornachk.log";
  // Only a plain file is read back, as on POSIX: a directory of that name is no log.
  DWORD attributes = ::GetFileAttributesW(wideForm(tree.path(logPath)).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    run.log = tree.readFile(logPath);
  return run;
}

// Under a heavily loaded machine Wine has been seen to fail to start the
// process, about once in a thousand runs: the run ends with 127 having
// written nothing and left no log. vornachk itself never ends with 127 (it
// is this runner's code for a binary that could not be started), so such a
// run, and no other failure, is started once more.
bool notStartedByWine(const CheckerRun& run) {
  return run.exitCode == 127 && run.console.empty() && !run.log;
}

}  // namespace

CheckerRun runCheckerKeepingCrLf(const TempTree& tree, const RunOptions& options) {
  CheckerRun run = runOnce(tree, options);
  if (!notStartedByWine(run)) return run;
  std::fprintf(stderr, "vornachk.exe was not started (127, no output, no log), as Wine under "
                       "load fails to start a process at times; it is started once more\n");
  return runOnce(tree, options);
}

}  // namespace vorna::test
