// The program's own "dir \*.x /s": lists every X file of a drive in the DOS
// listing layout.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/volume/volume.h"

namespace vorna {

namespace os {
class OutputFile;
}

// What became of the listing file.
struct ListingResult {
  // The file could be created or emptied; when not, it is left as it was and
  // there is no new listing.
  bool created = false;
  // The host path of the file written.
  std::string hostPath;
  // Every line was written; when not (a full disk, an I/O error, a root
  // that could not be opened) the partial file is removed.
  bool complete = false;
  // The line for standard error when the listing was not made (not created
  // or not complete), saying why; empty when it was.
  std::string notMade;
  // The line for standard error when the host failed under a directory that
  // the walk then passed over (the first such directory); the listing is
  // complete without it. Empty when none.
  std::string passedOver;
  // Which file was written, where the host tells: the one file that reading
  // the listing back may take. `held` keeps it open until the result goes,
  // so that no file swapped in under the name can be given the same.
  std::optional<FileIdentity> written;
  std::shared_ptr<const os::OutputFile> held;
};

// Lists `volume`, the root of drive `drive` (A..Z), into the host file
// `listingPath`, created or emptied first (nothing is written through a link
// or into a read-only file): depth first, each directory's names in the
// volume's search order, a directory's X files before its subdirectories.
// Hidden and system files are left out, hidden and system directories are
// not entered, unreadable directories are passed over, and a root that
// cannot be read gives no listing. Ctrl-Break stops the walk, and what was
// listed until then stays a complete listing. `threads` other than
// 0 bounds the threads of the walk (the output is the same).
// From its creation the listing is removed when a signal or a failed
// allocation ends the process, and a complete one stays so after the
// return, until deleteListing (platform/command.h) deletes it.
ListingResult listDrive(const Volume& volume, char drive, const std::string& listingPath,
                        unsigned threads = 0);

// Which file of the host `file` is open on, where the host tells.
std::optional<FileIdentity> identityOf(const os::OutputFile& file);

// Why the name `hostPath` could not be created as a file to write, as a
// listing line tells it: what has that name, or `error` (the system's).
std::string whyNotCreated(const std::string& hostPath, int error);

}  // namespace vorna
