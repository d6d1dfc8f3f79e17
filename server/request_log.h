// The request log: one line per request on stderr ("GET /path 200 0.1ms").
#pragma once

#include <string_view>

#include <boost/asio/any_io_executor.hpp>

namespace raid_server {

// Adds the line to the calling thread's share of the log. The share is written
// with a single write(2), without stdio (the I/O threads do not queue on
// stderr's lock, and lines never interleave), once `loop`, the I/O context the
// caller runs on, has run the handlers that are ready now: one write serves
// all the requests of a turn of the loop. A share that has grown large is
// written at once, and so is whatever a thread holds when it ends.
void LogRequest(const boost::asio::any_io_executor& loop, std::string_view method, std::string_view target,
                int status, double ms);

// The same, written at once (with what the thread held before it), for a
// caller outside a connection's loop.
void LogRequestNow(std::string_view method, std::string_view target, int status, double ms);

}  // namespace raid_server
