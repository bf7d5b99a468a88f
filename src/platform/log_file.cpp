#include "platform/log_file.h"

#include "platform/writable_file.h"

namespace vorna {

bool LogFile::open(const std::string& hostPath) { return createForWriting(file_, hostPath); }

// Text and line end in one write, so the log always holds every line so far.
void LogFile::writeLine(std::string_view line) { file_.write(line, "\r\n"); }

void LogFile::close() { file_.close(); }

}  // namespace vorna
