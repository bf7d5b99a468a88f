#include "platform/drive_lister.h"

namespace vorna {

void listDrive(char, const std::string&) {}

}  // namespace vorna
