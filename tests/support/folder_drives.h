// A drive table of host folders alone, for the tests that need no image.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/disk/drive_table.h"

namespace vorna {

inline DriveTable hostDriveTable(const std::array<std::string, 26>& roots,
                                 std::string_view workingDirectory,
                                 std::string writeDirectory = {}) {
  return driveTable(roots, {}, workingDirectory, std::move(writeDirectory));
}

}  // namespace vorna
