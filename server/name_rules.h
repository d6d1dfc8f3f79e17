// What a display name may be.
#pragma once

#include <string_view>

namespace raid_server {

// 1 to 6 UTF-16 code units of valid UTF-8, no control characters, and not
// only white space (ASCII or the ideographic space).
bool IsValidUserName(std::string_view name);

}  // namespace raid_server
