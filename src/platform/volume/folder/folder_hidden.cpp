/*
 * Finds the first file in a folder that DOS would hide and puts the reason into words. The search
 * only yields the name and attributes, so whyHidden opens the directory again, gathers the facts
 * afresh and asks dosBitsSource which of them decided.
 */
#include "platform/volume/folder/folder_hidden.h"

#include "platform/dos/dos_attributes.h"
#include "platform/os/directory.h"
#include "platform/os/host_path.h"
#include "platform/volume/folder/folder_entry.h"
#include "platform/volume/folder/folder_search.h"

namespace vorna {
namespace {

// Expects at least one of the two bits to be set, since anything but hidden is called "system".
std::string_view bitNames(std::uint8_t bits) {
  bool hidden = bits & kAttrHidden, system = bits & kAttrSystem;
  if (hidden && system) return "hidden and system";
  return hidden ? "hidden" : "system";
}

std::string whyHidden(const std::string& directory, const std::string& name) {
  os::Directory dir;
  FolderEntryFacts facts;
  std::optional<std::string> attrib;
  if (dir.open(directory)) {
    if (auto st = dir.statChild(name)) facts.ownerMayWrite = st->ownerMayWrite;
    facts = entryFacts(dir, name, facts, attrib);
  }
  std::uint8_t bits = dosAttributes(name, facts);
  std::string why;
  switch (dosBitsSource(name, facts)) {
    case DosBitsSource::fileSystem:
      why = "the volume's own DOS attributes mark it ";
      break;
    case DosBitsSource::dosAttrib:
      why = "its user.DOSATTRIB marks it ";
      break;
    case DosBitsSource::sidecar:
      why.append("its sidecar file ").append(kAttributeSidecarPrefix).append(name);
      why += " marks it ";
      break;
    case DosBitsSource::dotName:
    case DosBitsSource::none:
      return "its name begins with \".\", which DOS sees as hidden";
  }
  why += bitNames(bits);
  return why;
}

}  // namespace

std::optional<HiddenFile> hiddenFolderFile(const std::string& directory, std::string_view pattern) {
  // The directory bit is left out of the mask, so directories are not reported.
  FolderSearch search(directory, pattern, kAttrHidden | kAttrSystem);
  while (auto hit = search.next()) {
    // The mask lets hidden and system files in without demanding those bits, so plain files turn
    // up too and are passed over here.
    if (!(hit->attributes & (kAttrHidden | kAttrSystem))) continue;
    return HiddenFile{joinHostPath(directory, hit->name), whyHidden(directory, hit->name)};
  }
  return std::nullopt;
}

}  // namespace vorna
