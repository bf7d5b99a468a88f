// The check of ALIASIN.LST for mailing-list names holding "-".
#pragma once

namespace vorna {

void aliasListCheck();

}  // namespace vorna
