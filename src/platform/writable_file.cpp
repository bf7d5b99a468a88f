#include "platform/writable_file.h"

#include <optional>

#include "platform/os/process.h"
#include "platform/dos/dos_attrib_value.h"

namespace vorna {
namespace {

// A regular file without the read-only bit, as its name shows it. The
// answer is DOS's own: a file system that keeps no DOS attribute leaves the
// attribute read's error behind, which is no reason for a caller to tell.
bool mayBeWritten(const std::optional<os::EntryStat>& facts, const std::string& hostPath) {
  if (!facts) return false;  // the lstat's own error stands
  bool writable =
      facts->isRegular && !isReadOnlyForDos(facts->ownerMayWrite, os::linkDosAttrib(hostPath));
  os::clearSystemError();
  return writable;
}

// No name can come or go in the directory, so the file opened is the one
// the name held when it was looked at, and its link count cannot change
// behind the run's back.
bool emptyTheOnlyName(os::OutputFile& file, const std::string& hostPath) {
  if (!file.openExisting(hostPath)) return false;
  auto facts = file.stat();
  bool fit = facts && facts->isRegular && facts->linkCount == 1 &&
             !isReadOnlyForDos(facts->ownerMayWrite, file.dosAttrib());
  if (facts) os::clearSystemError();  // as in mayBeWritten
  fit = fit && file.empty();
  if (!fit) file.close();
  return fit;
}

}  // namespace

bool createForWriting(os::OutputFile& file, const std::string& hostPath) {
  os::clearSystemError();
  auto facts = os::linkStat(hostPath);
  // Only a name that is not there is created; when the host fails to tell,
  // the name stays as it is.
  if (!facts) return os::answersDosQuestion(os::lastSystemError()) && file.create(hostPath);
  if (!mayBeWritten(facts, hostPath)) return false;
  switch (os::removeFileName(hostPath)) {
    case os::NameRemoval::removed:
    case os::NameRemoval::absent:
      return file.create(hostPath);  // a name taken meanwhile is not had
    case os::NameRemoval::namesFixed:
      return emptyTheOnlyName(file, hostPath);
    case os::NameRemoval::failed:
      break;
  }
  return false;
}

bool removeWritableFile(const std::string& hostPath) {
  return mayBeWritten(os::linkStat(hostPath), hostPath) && os::unlinkFile(hostPath);
}

}  // namespace vorna
