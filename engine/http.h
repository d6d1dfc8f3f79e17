// HTTP requests on libcurl, run by one background worker thread.
//
// Requests are queued and performed strictly one after another; each outcome is
// handed to its completion callback on the main thread, through the
// MainThreadQueue (so in the frame after the transfer ended, at the latest).
//
// Outcome: `error` is empty when an HTTP response was obtained, whatever its
// status; otherwise it is a short Japanese sentence a player can be shown, and
// `status` is 0; the transport's own explanation is logged (one warning). When
// the time-out passes first the text starts with "Request timeout" (callers test
// for that phrase). A response whose body would pass `maxResponseBytes` is cut
// off there and fails with kHttpTooLargeText: no real answer
// comes near the default, so a hostile or broken server costs at most that much
// memory. Response headers are kept in arrival order with repeats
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

struct HttpResult {
  long status = 0;       // 0 when no response arrived
  std::string statusLine;  // "HTTP/1.1 404 Not Found" of the final response
  HttpHeaders headers;   // response headers, in order, repeats kept
  std::string body;
  std::string error;     // empty on a received response

  bool networkError() const { return !error.empty(); }
  bool timedOut() const;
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

// The phrase the error text of a timed-out request starts with.
inline constexpr std::string_view kHttpTimeoutText = "Request timeout";
// The error text of a response over its size limit.
inline constexpr std::string_view kHttpTooLargeText = "サーバーの応答が大きすぎます";

}  // namespace engine
