// The drive table that the VORNACHK_DRIVE_<L> variables and the working
// directory give, and what the port has to say about that mapping.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/drive_table.h"

namespace vorna {

struct DriveSetup {
  DriveTable table;
  // Lines for standard error: variables that are not read.
  std::vector<std::string> notes;
  // A line for standard error when a mapping names no directory: the run
  // cannot start.
  std::optional<std::string> fault;
};

DriveSetup driveSetupFromEnvironment();

}  // namespace vorna
