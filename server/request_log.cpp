#include "server/request_log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

#include <boost/asio/post.hpp>
#include <unistd.h>

namespace raid_server {
namespace {

// Past this, a thread's share is written without waiting for its loop.
constexpr std::size_t kWriteAtOnce = 32 * 1024;

// The lines of one thread not written yet; written when the thread ends.
struct Pending {
  std::string text;
  bool writeQueued = false;  // a write is posted to the thread's loop

  ~Pending() { Write(); }

  void Write() {
    writeQueued = false;
    std::string_view rest = text;
    while (!rest.empty()) {
      const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;  // nowhere to log to
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    text.clear();
  }

  void Add(std::string_view method, std::string_view target, int status, double ms) {
    // " <status> <ms>ms\n", by to_chars: printf's formatting cost more than the rest of the line.
    char tail[64];
    char* const end = tail + sizeof tail;
    char* at = tail;
    *at++ = ' ';
    at = std::to_chars(at, end, status).ptr;
    *at++ = ' ';
    at = std::to_chars(at, end - 3, std::clamp(ms, 0.0, 1e9), std::chars_format::fixed, 1).ptr;
    text.append(method).append(" ").append(target).append(tail, at).append("ms\n");
  }
};

thread_local Pending pending;

}  // namespace

void LogRequest(const boost::asio::any_io_executor& loop, std::string_view method, std::string_view target,
                int status, double ms) {
  pending.Add(method, target, status, ms);
  if (pending.text.size() >= kWriteAtOnce) {
    pending.Write();
  } else if (!pending.writeQueued) {
    // The loop runs one thread, this one: the posted write finds this thread's share.
    pending.writeQueued = true;
    boost::asio::post(loop, [] { pending.Write(); });
  }
}

void LogRequestNow(std::string_view method, std::string_view target, int status, double ms) {
  pending.Add(method, target, status, ms);
  pending.Write();
}

}  // namespace raid_server
