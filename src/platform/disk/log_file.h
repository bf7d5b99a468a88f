// The report log: created or emptied at the start, one CR LF line per write.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// Named only, so that the run, which includes this face, reaches no header of
// the system layer.
namespace os {
class OutputFile;
}

class LogFile {
 public:
  LogFile();
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // False when the file cannot be created; later writes are then skipped.
  bool open(const std::string& hostPath);
  void writeLine(std::string_view line);
  void close();

  // The log was opened and every line so far reached it.
  bool holdsReport() const { return opened_ && writeError_ == 0; }
  // The system's error of the first write that failed (or of the close), 0
  // when none did.
  int writeError() const { return writeError_; }
  // The system's error when the file could not be created, 0 otherwise.
  int openError() const { return openError_; }

 private:
  std::unique_ptr<os::OutputFile> file_;
  bool opened_ = false;
  int openError_ = 0;
  int writeError_ = 0;
};

// Why a log that cannot be created or emptied could not be had, from what
// is there under its name now ("it is read-only", "it is a directory"), and
// whether an old file of that name is left as it was. An `openError` that
// DOS has no answer for (an I/O error) is the reason itself.
struct LogRefusal {
  std::string why;
  bool oldOneLeft = false;
};
LogRefusal whyLogRefused(const std::string& hostPath, int openError = 0);

}  // namespace vorna
