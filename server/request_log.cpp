#include "server/request_log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

#include <unistd.h>

namespace raid_server {

void LogRequest(std::string_view method, std::string_view target, int status, double ms) {
  thread_local std::string line;
  // " <status> <ms>ms\n", by to_chars: printf's formatting cost more than the rest of the line.
  char tail[64];
  char* const end = tail + sizeof tail;
  char* at = tail;
  *at++ = ' ';
  at = std::to_chars(at, end, status).ptr;
  *at++ = ' ';
  at = std::to_chars(at, end - 3, std::clamp(ms, 0.0, 1e9), std::chars_format::fixed, 1).ptr;
  line.assign(method).append(" ").append(target).append(tail, at).append("ms\n");
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere to log to
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace raid_server
