#include "platform/writable_file.h"

#include "platform/volume/host/host_attributes.h"

namespace vorna {

bool createForWriting(os::OutputFile& file, const std::string& hostPath) {
  if (!file.open(hostPath)) return false;
  auto facts = file.stat();
  bool fit = facts && facts->isRegular &&
             !isReadOnlyForDos(facts->ownerMayWrite, file.dosAttrib());
  // The link count is the open file's own, so no other name can slip in
  // between the look and the write.
  if (fit && facts->linkCount > 1) fit = file.replaceWithNewFile();
  if (fit) fit = file.empty();
  if (!fit) file.close();
  return fit;
}

bool removeWritableFile(const std::string& hostPath) {
  auto facts = os::linkStat(hostPath);
  if (!facts || !facts->isRegular) return false;
  if (isReadOnlyForDos(facts->ownerMayWrite, os::linkDosAttrib(hostPath))) return false;
  return os::unlinkFile(hostPath);
}

}  // namespace vorna
