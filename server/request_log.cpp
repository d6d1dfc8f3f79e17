#include "server/request_log.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace raid_server {

void LogRequest(std::string_view method, std::string_view target, int status, double ms) {
  thread_local std::string line;
  char tail[48];
  const int n = std::snprintf(tail, sizeof tail, " %d %.1fms\n", status, ms);
  line.assign(method).append(" ").append(target).append(tail, n > 0 ? static_cast<std::size_t>(n) : 0);
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere to log to
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace raid_server
