// Which directory a component of a DOS path names inside another, as DOS
// finds it: one rule for the paths a run asks about and for VORNACHK_CWD.
#pragma once

#include <optional>
#include <string>

#include "platform/volume/volume.h"

namespace vorna {

// The stored name of the directory that the written component `name` names
// inside `parent`: the exact name when that is a directory, else the first
// directory in search order whose name matches it by DOS's fields (letter
// case aside, a written trailing "." an empty extension), hidden and system
// ones included. A directory that may be entered but not read answers for
// the exact name alone. Nothing when none does; when the volume could not
// answer, also `failure`.
std::optional<std::string> directoryNamed(const Volume& volume, VolumePath parent,
                                          const std::string& name,
                                          std::optional<VolumeFailure>& failure);

}  // namespace vorna
