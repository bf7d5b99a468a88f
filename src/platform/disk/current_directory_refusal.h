// Why VORNACHK_CWD names no directory the run can start in, in words that
// lead the user to the value that works: a shell that ate the backslash of
// an unquoted C:\DAXL, a path without its drive letter, a drive that is not
// mapped, or the directory that is missing and where.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/disk/drive_table.h"

namespace vorna {

// The reason, to follow "does not name an existing directory: ", for a
// value that enterCurrentDirectory refused.
std::string whyNoCurrentDirectory(const DriveTable& table, std::string_view dosPath);

// Whether the absolute DOS path `dosPath` names a directory of `volume`,
// found from its root.
bool namesDirectoryOn(const Volume& volume, std::string_view dosPath);

}  // namespace vorna
