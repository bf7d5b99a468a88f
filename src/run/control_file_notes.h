// What the port tells on standard error about the text control files a run
// reads (VORNA.CTL, NEWS.LST, ALIASIN.LST): what the host shows a user and
// the report cannot explain.
#pragma once

#include <string_view>

namespace vorna {

class Run;
class TextFile;

// Opens the control file `name` in the current directory, as TextFile::open
// does; when its text turns out to hold line feeds and no carriage return,
// one line says that it has Unix line ends and how to mend them.
bool openControlFile(Run& run, TextFile& file, std::string_view name);

// `name` was not found: when a file of that name is there but hidden or
// system to DOS, one line names it and says why.
void noteHiddenControlFile(Run& run, std::string_view name);

// `name` is not in the current directory: when the current drive's root or a
// directory just below it holds one that DOS sees, one line names them and
// how to run there.
void noteControlFileNearby(Run& run, std::string_view name);

}  // namespace vorna
