// The drive table that the VORNACHK_DRIVE_<L>, VORNACHK_PARTITION_<L> and
// VORNACHK_CWD variables and the working directory give, and what the port has to say about that mapping.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/disk/drive_table.h"

namespace vorna {

struct DriveSetup {
  DriveTable table;
  // Lines for standard error: variables that are not read.
  std::vector<std::string> notes;
  // A line for standard error when the port's set-up is wrong (a mapping
  // that names no directory and no usable image, VORNACHK_CWD that names no
  // directory): the run cannot start.
  std::optional<std::string> fault;
};

DriveSetup driveSetupFromEnvironment();

}  // namespace vorna
