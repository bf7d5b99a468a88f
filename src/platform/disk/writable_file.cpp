#include "platform/disk/writable_file.h"

#include <optional>

#include "platform/dos/dos_attrib_value.h"
#include "platform/os/process.h"

namespace vorna {
namespace {

FileStep failedWith(int error) { return FileStep{false, error}; }

// A regular file without the read-only bit, as its name shows it. The
// answer is DOS's own: a file system that keeps no DOS attribute fails the
// attribute read, which is no reason for a caller to tell.
bool mayBeWritten(const os::EntryStat& facts, const std::string& hostPath) {
  return facts.isRegular && !isReadOnlyForDos(facts.ownerMayWrite, os::linkDosAttrib(hostPath));
}

// No name can come or go in the directory, so the file opened is the one
// the name held when it was looked at, and its link count cannot change
// behind the run's back.
FileStep emptyTheOnlyName(os::OutputFile& file, const std::string& hostPath) {
  if (!file.openExisting(hostPath)) return failedWith(file.takeError());
  auto facts = file.stat();
  bool fit = facts && facts->isRegular && facts->linkCount == 1 &&
             !isReadOnlyForDos(facts->ownerMayWrite, file.dosAttrib());
  fit = fit && file.empty();
  int error = file.takeError();  // of the stat or the cut; as mayBeWritten, none for the rest
  if (!fit) file.close();
  return fit ? FileStep{true, 0} : failedWith(error);
}

FileStep createAnew(os::OutputFile& file, const std::string& hostPath) {
  if (file.create(hostPath)) return FileStep{true, 0};
  return failedWith(file.takeError());  // a name taken meanwhile is not had
}

}  // namespace

FileStep createForWriting(os::OutputFile& file, const std::string& hostPath) {
  int error = 0;
  auto facts = os::linkStat(hostPath, &error);
  // Only a name that is not there is created; when the host fails to tell,
  // the name stays as it is.
  if (!facts) return os::answersDosQuestion(error) ? createAnew(file, hostPath) : failedWith(error);
  if (!mayBeWritten(*facts, hostPath)) return failedWith(0);
  switch (os::removeFileName(hostPath, &error)) {
    case os::NameRemoval::removed:
    case os::NameRemoval::absent:
      return createAnew(file, hostPath);
    case os::NameRemoval::namesFixed:
      return emptyTheOnlyName(file, hostPath);
    case os::NameRemoval::failed:
      break;
  }
  return failedWith(error);
}

NameHolder whatHoldsName(const std::string& hostPath) {
  auto facts = os::linkStat(hostPath);
  if (!facts) return NameHolder::nothing;
  if (facts->isDirectory) return NameHolder::directory;
  if (!facts->isRegular) return NameHolder::notRegular;
  if (isReadOnlyForDos(facts->ownerMayWrite, os::linkDosAttrib(hostPath)))
    return NameHolder::readOnly;
  return NameHolder::writableFile;
}

FileStep removeWritableFile(const std::string& hostPath) {
  int error = 0;
  auto facts = os::linkStat(hostPath, &error);
  if (!facts) return failedWith(error);
  if (!mayBeWritten(*facts, hostPath)) return failedWith(0);
  if (!os::unlinkFile(hostPath, &error)) return failedWith(error);
  return FileStep{true, 0};
}

}  // namespace vorna
