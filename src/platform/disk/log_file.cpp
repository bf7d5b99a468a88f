#include "platform/disk/log_file.h"

#include "platform/os/file.h"
#include "platform/os/process.h"
#include "platform/disk/writable_file.h"

namespace vorna {

LogFile::LogFile() : file_(std::make_unique<os::OutputFile>()) {}

LogFile::~LogFile() = default;

bool LogFile::open(const std::string& hostPath) {
  FileStep made = createForWriting(*file_, hostPath);
  opened_ = made.done;
  openError_ = made.error;
  writeError_ = 0;
  return opened_;
}

// Text and line end in one write, so the log always holds every line so far.
void LogFile::writeLine(std::string_view line) {
  if (!file_->write(line, "\r\n") && opened_ && writeError_ == 0)
    writeError_ = file_->lastError() ? file_->lastError() : -1;
}

void LogFile::close() {
  file_->close();
  if (opened_ && writeError_ == 0) writeError_ = file_->lastError();
}

LogRefusal whyLogRefused(const std::string& hostPath, int openError) {
  // The system failing is its own reason, whatever stands under the name.
  if (openError != 0 && !os::answersDosQuestion(openError)) {
    auto facts = os::linkStat(hostPath);
    return {os::errorText(openError), facts && facts->isRegular};
  }
  switch (whatHoldsName(hostPath)) {
    case NameHolder::nothing: return {"no file can be created in that directory", false};
    case NameHolder::directory: return {"it is a directory", false};
    case NameHolder::notRegular: return {"it is a symbolic link or no regular file", true};
    case NameHolder::readOnly: return {"it is read-only", true};
    case NameHolder::writableFile: break;
  }
  return {"it cannot be replaced in that directory", true};
}

}  // namespace vorna
