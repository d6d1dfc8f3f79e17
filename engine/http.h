// HTTP requests on libcurl, run by one background worker thread.
//
// Requests are queued and performed strictly one after another; each outcome is
// handed to its completion callback on the main thread, through the
// MainThreadQueue (so in the frame after the transfer ended, at the latest).
//
// Outcome: `failure` is None when an HTTP response was obtained, whatever its
// status; otherwise it says what went wrong, `status` is 0, and `error` holds
// the transport's own explanation (also logged, one warning), for logs rather
// than players: what a player is told is the caller's choice. A response whose
// body would pass `maxResponseBytes` is cut off there and fails with TooLarge:
// no real answer comes near the default, so a hostile or broken server costs at
// most that much memory. Response headers are kept in arrival order with repeats
// (several Set-Cookie lines stay separate); only the final response's headers
// are kept when the server sent interim ones (100 Continue).
//
// Shutdown (also run at process exit) aborts the running transfer, drops queued
// requests and undelivered completions, and joins the worker. Sending again
// afterwards starts a new worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The largest response body taken by default. The largest real answer, the
// ended-raid list with 10 raids of 2,000 battle steps each, is about 0.75 MB.
inline constexpr std::size_t kHttpMaxResponseBytes = 4u << 20;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;   // sent as given; a header with an empty value removes one the stack would add
  std::string body;      // POST only; a POST without body sends Content-Length: 0
  int timeoutSeconds = 30;  // for the whole transfer; 0 or less: no limit
  std::size_t maxResponseBytes = kHttpMaxResponseBytes;  // of the body; 0: no limit
};

enum class HttpFailure {
  None,           // a response arrived
  TimedOut,       // the request's time-out passed first
  HostNotFound,   // the name did not resolve
  CannotConnect,  // nothing accepted the connection
  Cancelled,      // aborted by HttpCancel or shutdown
  TooLarge,       // the body would pass maxResponseBytes
  Other,          // anything else (TLS, a broken answer, an unsendable request)
};

struct HttpResult {
  long status = 0;       // 0 when no response arrived
  std::string statusLine;  // "HTTP/1.1 404 Not Found" of the final response
  HttpHeaders headers;   // response headers, in order, repeats kept
  std::string body;
  HttpFailure failure = HttpFailure::None;
  std::string error;     // the transport's explanation; empty on a received response

  bool networkError() const { return failure != HttpFailure::None; }
  bool timedOut() const { return failure == HttpFailure::TimedOut; }
  // First value of a header, by case-insensitive name; empty when absent.
  std::string Header(std::string_view name) const;
  // Every value of a header, in order.
  std::vector<std::string> Headers(std::string_view name) const;
};

using HttpRequestId = std::uint64_t;  // 0 is no request
using HttpCompletion = std::function<void(HttpResult)>;

// Queues a request; `onComplete` runs on the main thread (unless the request is
// cancelled or the worker shut down first). A request that cannot be sent as
// given (bad URL, a header holding a line break) completes with an error too.
HttpRequestId HttpSend(HttpRequest request, HttpCompletion onComplete);
// Drops a request: taken out of the queue, aborted when running; its
// completion does not run. Unknown or finished ids are ignored.
void HttpCancel(HttpRequestId id);
void HttpShutdown();

// The PEM file of the certificates https requests trust instead of the system
// store (curl's CAINFO), e.g. a test server's self-signed one; empty (the
// default): the system store. Applies to requests started afterwards.
void HttpSetCaFile(std::string path);

// application/x-www-form-urlencoded text of the fields, in order.
std::string FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace engine
