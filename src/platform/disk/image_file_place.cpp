/*
 * Turns a DOS path into the names and mtools arguments that reach the same file from the host.
 * imageFilePlace resolves the path through the disk, takes the stored name from the first match
 * and builds the DOS and mtools spellings side by side. dosLineEndCommands then joins a finished
 * place into one shell line.
 */
#include "platform/disk/image_file_place.h"

#include "platform/disk/disk.h"
#include "platform/disk/shell_word.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_name.h"

namespace vorna {
namespace {

// The letter whose volume `volume` is, or 0.
char letterOf(const DriveTable& table, const Volume* volume) {
  for (std::size_t i = 0; i < 26; ++i)
    if (table.letters[i].volume.get() == volume) return char('A' + i);
  return 0;
}

}  // namespace

std::optional<ImageFilePlace> imageFilePlace(const Disk& disk, std::string_view dosPath) {
  auto where = disk.locate(dosPath);
  if (!where || where->last.empty() || hasWildcards(where->last)) return std::nullopt;
  char letter = letterOf(disk.drives(), where->volume);
  if (letter == 0 || !disk.drives().letter(letter).image) return std::nullopt;
  auto search = where->volume->search(where->directory, where->last, kAttrHidden | kAttrSystem);
  auto entry = search->next();
  if (!entry) return std::nullopt;
  const DriveLetter& drive = disk.drives().letter(letter);
  ImageFilePlace place;
  place.image = drive.imagePath;
  place.name = entry->name;
  place.dosPath = std::string(1, letter) + ":";
  std::string toolPath = "::";
  for (const std::string& name : where->directory) {
    place.dosPath.append("\\").append(name);
    toolPath.append(name).append("/");
  }
  place.dosPath.append("\\").append(entry->name);
  toolPath.append(entry->name);
  if (drive.imageRawOffset) {
    std::string image = drive.imagePath;
    // An offset of 0 needs no suffix, while 1048576 gives "bbs.img@@1048576"; the suffix goes on
    // before quoting, so image and offset stay one shell word.
    if (*drive.imageRawOffset != 0) image += "@@" + std::to_string(*drive.imageRawOffset);
    place.imageOption = "-i " + shellWord(image);
    place.toolPath = shellWord(toolPath);
  }
  return place;
}

std::string dosLineEndCommands(const ImageFilePlace& place) {
  if (place.imageOption.empty()) return {};
  std::string local = shellWord(place.name);
  // The && chain stops at the first failure, so the image is written only after the copy out and
  // the conversion succeeded.
  return "mcopy " + place.imageOption + " " + place.toolPath + " " + local + " && unix2dos " +
         local + " && mcopy -o " + place.imageOption + " " + local + " " + place.toolPath;
}

}  // namespace vorna
