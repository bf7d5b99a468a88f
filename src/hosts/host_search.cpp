#include "hosts/host_search.h"

namespace vorna {

void hostSearch(std::string_view, std::string_view) {}

}  // namespace vorna
