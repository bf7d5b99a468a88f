// The check of ALIASIN.LST for mailing-list names holding "-".
#pragma once

namespace vorna {

class Run;

void aliasListCheck(Run& run);

}  // namespace vorna
