#include "net/http_client.h"

#include <algorithm>
#include <cctype>

#include "data/save_key.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/task.h"

namespace Zenfold {

namespace {

constexpr std::string_view kSessionCookieName = "JSESSIONID";

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// What the player is told when no answer came: a short sentence of ours. The
// transport's own explanation is in the log. A time-out starts with "Request
// timeout", the phrase the failure handling looks for.
std::string PlayerText(engine::HttpFailure failure) {
  using engine::HttpFailure;
  switch (failure) {
    case HttpFailure::TimedOut: return "Request timeout: サーバーから応答がありませんでした";
    case HttpFailure::HostNotFound: return "サーバーが見つかりませんでした";
    case HttpFailure::CannotConnect: return "サーバーに接続できませんでした";
    case HttpFailure::Cancelled: return "通信が中断されました";
    case HttpFailure::TooLarge: return "サーバーの応答が大きすぎます";
    case HttpFailure::None:
    case HttpFailure::Other: break;
  }
  return "通信に失敗しました";
}

}  // namespace

struct HttpClient::InFlight {
  std::unique_ptr<HttpClientRequest> request;
  engine::HttpRequestId id = 0;
  std::optional<engine::HttpResult> result;
};

std::string HttpClientRequest::GetResponseHeader(std::string_view name) const {
  for (const auto& [key, value] : responseHeaders)
    if (SameName(key, name)) return value;
  return {};
}

const char* HttpClient::ContentTypeText(ContentType type) {
  return type == ContentType::FORM ? "application/x-www-form-urlencoded" : "application/json";
}

std::string HttpClient::ExtractSessionCookie(std::string_view setCookie) {
  std::size_t at = setCookie.rfind(kSessionCookieName);
  if (at == std::string_view::npos) return {};
  std::string_view rest = setCookie.substr(at);
  return std::string(rest.substr(0, rest.find(';')));
}

void HttpClient::RequestGet(const std::string& uri, const std::string& cookie) {
  auto request = std::make_unique<HttpClientRequest>();
  request->method = "GET";
  request->url = uri;
  if (!cookie.empty()) request->requestHeaders.emplace_back("Cookie", cookie);
  SendRequest(std::move(request));
}

void HttpClient::RequestJsonPost(const std::string& uri, const std::optional<std::string>& postBody,
                                 const std::string& cookie) {
  auto request = std::make_unique<HttpClientRequest>();
  request->method = "POST";
  request->url = uri;
  if (postBody) {
    request->requestBody = *postBody;
    request->requestHeaders.emplace_back("Content-Type", ContentTypeText(ContentType::JSON));
  } else {
    request->hasResponseBuffer = false;
  }
  if (!cookie.empty()) request->requestHeaders.emplace_back("Cookie", cookie);
  SendRequest(std::move(request));
}

void HttpClient::RequestJsonForm(const std::string& uri) {
  auto request = std::make_unique<HttpClientRequest>();
  request->method = "POST";
  request->url = uri;
  request->requestBody = engine::FormUrlEncode({
      {"uniqueId", engine::PlayerPrefs::GetString(SaveKey::UuId, "")},
      {"userId", engine::PlayerPrefs::GetString(SaveKey::UserId, "")},
  });
  request->requestHeaders.emplace_back("Content-Type", ContentTypeText(ContentType::FORM));
  SendRequest(std::move(request));
}

void HttpClient::SendRequest(std::unique_ptr<HttpClientRequest> request) {
  if (!request) return;
  if (isUse_) {
    // One client carries one request; a second one would lose the first's outcome.
    engine::LogWarning("HttpClient: request to ", request->url, " refused, a request is in flight");
    return;
  }
  isUse_ = true;
  auto flight = std::make_shared<InFlight>();
  flight->request = std::move(request);
  flight_ = flight;
  if (StartTask(SendTask(flight)) == 0) {
    // An inactive client can run no task; report it like a transport failure
    // so that the caller is not left waiting.
    flight->result = engine::HttpResult{};
    flight->result->failure = engine::HttpFailure::Other;
    flight->result->error = "HttpClient is not active";
    Complete(*flight);
  }
}

engine::Task HttpClient::SendTask(std::shared_ptr<InFlight> flight) {
  const HttpClientRequest& req = *flight->request;
  engine::HttpRequest http;
  http.method = req.method == "POST" ? engine::HttpMethod::Post : engine::HttpMethod::Get;
  http.url = req.url;
  http.headers = req.requestHeaders;
  http.body = req.requestBody;
  http.timeoutSeconds = TimeOutTime;
  std::weak_ptr<InFlight> weak = flight;
  flight->id = engine::HttpSend(std::move(http), [weak](engine::HttpResult result) {
    if (auto f = weak.lock()) f->result = std::move(result);
  });
  // Named, not a temporary: g++ 12 destroys temporaries of a co_await expression twice.
  InFlight* waiting = flight.get();  // kept alive by the `flight` parameter
  auto arrived = engine::WaitUntil([waiting] { return waiting->result.has_value(); });
  co_await arrived;
  Complete(*flight);
}

void HttpClient::Complete(InFlight& flight) {
  HttpClientRequest& req = *flight.request;
  const engine::HttpResult& result = *flight.result;
  req.responseCode = result.status;
  req.responseHeaders = result.headers;
  if (req.hasResponseBuffer) req.text = result.body;

  const bool networkError = result.networkError();
  const bool httpError = !networkError && result.status >= 400;
  if (networkError || httpError) {
    req.error = networkError ? PlayerText(result.failure)
                             : (!result.statusLine.empty() ? result.statusLine
                                                           : "HTTP error " + std::to_string(result.status));
    HttpErrorStruct error;
    error.ApiName = req.url;
    error.IsNetworkError = networkError;
    error.IsHttpError = httpError;
    error.IsServerError = false;
    if (httpError) error.ResponseCode = result.status;
    error.ErrorStr = req.error;
    error.IsTimeOutError = result.timedOut();
    error.DownloadHanlder = req.text;
    if (OnFailedCallback) OnFailedCallback(error);
  } else {
    // Several Set-Cookie lines count as one list; the last JSESSIONID wins.
    std::string setCookie;
    for (const auto& [name, value] : req.responseHeaders) {
      if (!SameName(name, "Set-Cookie")) continue;
      if (!setCookie.empty()) setCookie += ", ";
      setCookie += value;
    }
    // A Set-Cookie without JSESSIONID leaves the caller's cookie as it was.
    std::string session = ExtractSessionCookie(setCookie);
    if (!session.empty() && OnGetResponseCookie) OnGetResponseCookie(session);
    if (OnSuccessCallback) OnSuccessCallback(req);
  }
  // A callback may have destroyed this client; its state is still valid memory
  // until the end of the frame, and nothing of the request is used after this.
  if (flight_.get() == &flight) flight_.reset();
  isUse_ = false;
}

void HttpClient::Abandon() {
  if (!flight_) return;
  engine::HttpCancel(flight_->id);
  flight_.reset();
  isUse_ = false;
}

void HttpClient::OnDisable() {
  // The task stops with the object; drop the request rather than stay busy for ever.
  if (isUse_) engine::LogWarning("HttpClient: object disabled or destroyed during a request; the request is dropped");
  Abandon();
}

void HttpClient::OnDestroy() { Abandon(); }

}  // namespace Zenfold
