// The host name that an X file's first line carries: the line that names the
// requesting user and system is "U user system".
#pragma once

#include <optional>
#include <string_view>

namespace vorna {

// Nothing when the line, up to its first LF, does not begin with a capital
// "U". Otherwise the text from its 3rd character on (the "U" and the one
// character after it dropped), and of that the part after its first blank
// when it holds one. Nothing else is trimmed; the name may be empty. The
// result views `firstLine`.
std::optional<std::string_view> hostNameOfFirstLine(std::string_view firstLine);

}  // namespace vorna
