// The request log: one line per request on stderr ("GET /path 200 0.1ms").
#pragma once

#include <string_view>

namespace raid_server {

// Written at once with a single write(2), without stdio: the I/O threads do
// not queue on stderr's lock, and concurrent lines never interleave.
void LogRequest(std::string_view method, std::string_view target, int status, double ms);

}  // namespace raid_server
