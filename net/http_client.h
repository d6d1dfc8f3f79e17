// One HTTP worker of the API client: sends one request at a time to the game
// server and reports the outcome through callbacks, on the main thread.
//
// Three request forms: GET, POST with a JSON body, POST with the player's
// identity as a URL-encoded form (no cookie). GET and JSON POST carry the
// session cookie; a successful response's JSESSIONID cookie is handed to
// OnGetResponseCookie. Transport and HTTP failures arrive only through
// OnFailedCallback as an HttpErrorStruct; nothing is thrown.
//
// IsUse() is true from the request operation until every callback of the
// outcome has returned, so a request started from inside a callback is refused.
// Set the callbacks and TimeOutTime before calling a request operation; a
// callback left empty is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http.h"
#include "engine/object.h"
#include "net/records/json_fields.h"

namespace Zenfold {

// The error record handed to every failure callback.
struct HttpErrorStruct {
  std::string ApiName;            // the full URL of the failed request
  bool IsNetworkError = false;    // no HTTP response (resolution, connection, time-out)
  bool IsHttpError = false;       // a response with status 400 or more
  bool IsTimeOutError = false;    // no answer within the time-out; the text then starts with "Request timeout"
  std::int64_t ResponseCode = 0;  // status of an HTTP error, else 0; the server's code for a server error
  bool IsServerError = false;     // set by the API client when the body is a server error record
  std::string ErrorStr;           // a sentence for the player; the server's message for a server error
  std::string DownloadHanlder;    // the response body text, when one was kept
};

// One request of an HttpClient, alive from its request operation until the
// outcome's callbacks have returned. The success callback receives it completed.
struct HttpClientRequest {
  std::string method;  // "GET" or "POST"
  std::string url;
  engine::HttpHeaders requestHeaders;
  std::string requestBody;
  bool hasResponseBuffer = true;  // false: the response body is not kept

  long responseCode = 0;
  engine::HttpHeaders responseHeaders;
  std::string text;   // response body text (empty without a response buffer)
  std::string error;  // transport or HTTP error text; empty on success

  // First value of a response header (case-insensitive name); empty when absent.
  std::string GetResponseHeader(std::string_view name) const;
};

class HttpClient : public engine::Component {
  ENGINE_COMPONENT(HttpClient)

 public:
  enum class ContentType : std::int32_t { JSON = 0, FORM = 1 };
  static const char* ContentTypeText(ContentType type);

  std::function<void(const HttpClientRequest&)> OnSuccessCallback;
  std::function<void(const HttpErrorStruct&)> OnFailedCallback;
  std::function<void(const std::string&)> OnGetResponseCookie;
  int TimeOutTime = 30;  // seconds

  bool IsUse() const { return isUse_; }

  // GET of `uri` as given (no query added); `cookie`, when not empty, is the
  // whole value of the Cookie header.
  void RequestGet(const std::string& uri, const std::string& cookie);
  // POST. With `postBody` (compact JSON text, as ToJsonText writes it): that
  // text as the UTF-8 body, Content-Type "application/json", the response body
  // kept. Without: no body, no Content-Type and no response body kept.
  void RequestJsonPost(const std::string& uri, const std::optional<std::string>& postBody, const std::string& cookie);
  // POST of a record's compact JSON.
  template <json_fields::Record T>
  void RequestJsonPost(const std::string& uri, const T& postData, const std::string& cookie) {
    RequestJsonPost(uri, std::optional<std::string>(ToJsonText(postData)), cookie);
  }
  // POST of the form uniqueId=<stored device id>&userId=<stored user id>
  // (read from the preference store now; a missing key sends an empty value).
  // Never carries a cookie.
  void RequestJsonForm(const std::string& uri);

  // Sends a built request as a task of this client. Refused (with a warning)
  // while a request is in flight.
  void SendRequest(std::unique_ptr<HttpClientRequest> request);

  // The name=value pair of the last JSESSIONID in a Set-Cookie text, without
  // attributes; empty when there is none.
  static std::string ExtractSessionCookie(std::string_view setCookie);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct InFlight;
  engine::Task SendTask(std::shared_ptr<InFlight> flight);
  void Complete(InFlight& flight);
  void Abandon();

  bool isUse_ = false;
  std::shared_ptr<InFlight> flight_;
};

}  // namespace Zenfold
