// The port's variables that a run does not read: a name that begins with
// VORNACHK_ in any letter case but is none of those read looks like one, so
// the user is told it is not read and which name that is read is nearest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorna {

// Whether the run reads a variable of this exact name: VORNACHK_DRIVE_<L>,
// VORNACHK_PARTITION_<L> (L a capital letter), VORNACHK_CWD, VORNACHK_TRACE.
bool isReadVariable(std::string_view name);

// The read name nearest to `name`: the fewest letters changed, added,
// dropped or swapped with a neighbour, letter case aside. A name that ends
// in "_" and a letter is taken to mean a drive: only the names of that
// letter compete.
std::string nearestReadVariable(std::string_view name);

// One line each, in the environment's order, for the names in `names` that
// begin with VORNACHK_ in any letter case and are not read, except the
// spellings of VORNACHK_DRIVE_<L>, which the drive set-up tells itself.
std::vector<std::string> unreadVariableNotes(const std::vector<std::string>& names);

}  // namespace vorna
