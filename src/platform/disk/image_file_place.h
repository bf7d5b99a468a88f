// Where a file that a DOS path names lies inside a disk image, told so that
// a user of the host can reach it with the image tools (mtools): the image,
// the file's DOS path in its stored names, and its path for mtools.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

class Disk;

struct ImageFilePlace {
  std::string image;    // the image file, as its variable names it
  std::string dosPath;  // "C:\DAXL\VORNA.CTL", in the names the volume stores
  // "-i bbs.img@@1048576 ::DAXL/VORNA.CTL" as mcopy takes it, quoted for the
  // shell; empty when the image is no raw disk or volume (a VHD, a dosemu
  // image), which mtools does not read.
  std::string imageOption;
  std::string toolPath;
  std::string name;     // the file's stored name
};

// The place of the regular file that `dosPath` names, hidden or not, when it
// lies in an image; nothing on a host folder or when there is no such file.
std::optional<ImageFilePlace> imageFilePlace(const Disk& disk, std::string_view dosPath);

// The commands that copy the file out of the image, give it DOS line ends and
// copy it back; empty when the image is no raw one.
std::string dosLineEndCommands(const ImageFilePlace& place);

}  // namespace vorna
