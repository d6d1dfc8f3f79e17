// The single entry point for calling the game server. A caller names the API
// by its ApiId, passes an optional request record and a success callback typed
// with the expected response record; the client finds the API's catalogue row
// in the master data, builds the URL, sends the request on an idle worker with
// the session cookie, keeps any new session cookie and calls back on the main
// thread.
//
// Failures become an HttpErrorStruct, enriched with the server's own code and
// message when the body is an error record ({"result":1,"code":...,"message":...}),
// and go to the caller's error callback, then to OnCommonFailedCallback.
// OnStartCallApi / OnEndCallApi fire when a call is sent and when it has
// completed; OnEndCallApi has run before the caller's callbacks run.
//
// A call is dropped silently (no hook, no callback) when the API has no
// catalogue row or no worker is idle; with one worker that includes every call
// made while another is in flight, also from inside a callback or hook.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "core/singleton_component.h"
#include "net/http_client.h"
#include "net/records/api_catalogue.h"
#include "net/records/json_fields.h"
#include "net/records/response_records.h"

namespace Zenfold {

class ApiClient : public SingletonComponent<ApiClient> {
  ENGINE_COMPONENT(ApiClient)
 public:
  static constexpr const char* Protocol = "http://";
  static inline int API_CLIENT_SIZE = 1;

  template <class T>
  using SuccessCallback = std::function<void(const T&)>;
  using ErrorCallback = std::function<void(const HttpErrorStruct&)>;

  std::vector<engine::Ref<HttpClient>> httpClients;
  std::string cookie;  // the JSESSIONID pair of the last response that set one; memory only

  // The URL prefix of every API: Protocol + the host, port and base path set
  // here, or the text itself when it starts with "http://" or "https://".
  const std::string& Domain() const { return connectDomain; }
  void SetDomain(const std::string& hostPortAndPath) {
    const bool hasScheme = hostPortAndPath.starts_with("http://") || hostPortAndPath.starts_with("https://");
    connectDomain = hasScheme ? hostPortAndPath : std::string(Protocol) + hostPortAndPath;
  }

  int TimeOutTime = 30;  // seconds, handed to the worker before each request
  ErrorCallback OnCommonFailedCallback;
  std::function<void(const ApiMasterData&)> OnStartCallApi;
  std::function<void(const ApiMasterData&)> OnEndCallApi;

  // A call without a request record (GET or form APIs).
  template <class T>
  void CallApi(int apiId, SuccessCallback<T> onSuccess, ErrorCallback onError = {}) {
    CallApiCore<T>(apiId, std::nullopt, std::move(onSuccess), std::move(onError));
  }
  template <class T>
  void CallApi(ApiId apiId, SuccessCallback<T> onSuccess, ErrorCallback onError = {}) {
    CallApi<T>(static_cast<int>(apiId), std::move(onSuccess), std::move(onError));
  }
  // A call with a request record, sent as its JSON by POST APIs.
  template <class T, json_fields::Record Request>
  void CallApi(int apiId, const Request& requestData, SuccessCallback<T> onSuccess, ErrorCallback onError = {}) {
    CallApiCore<T>(apiId, std::optional<std::string>(ToJsonText(requestData)), std::move(onSuccess), std::move(onError));
  }
  template <class T, json_fields::Record Request>
  void CallApi(ApiId apiId, const Request& requestData, SuccessCallback<T> onSuccess, ErrorCallback onError = {}) {
    CallApi<T>(static_cast<int>(apiId), requestData, std::move(onSuccess), std::move(onError));
  }

  // The catalogue row of an API from the game root's master data, or null.
  static const ApiMasterData* FindApiData(int apiId);

 protected:
  void Awake() override;

 private:
  // What one call keeps until its outcome has been delivered.
  struct Call {
    ApiMasterData row;
    // Parses a body into the caller's record, runs `before` and hands the
    // record on; false (and nothing run) when the body is not a JSON object.
    std::function<bool(const std::string& body, const std::function<void()>& before)> deliver;
    // Reads the error record keys of a failure body; false when it is not one.
    std::function<bool(const std::string& body, ResponseBase& out)> readError;
    ErrorCallback onError;
  };

  template <class T>
  void CallApiCore(int apiId, std::optional<std::string> requestBody, SuccessCallback<T> onSuccess, ErrorCallback onError) {
    Call call;
    call.deliver = [onSuccess = std::move(onSuccess)](const std::string& body, const std::function<void()>& before) {
      T record;
      if (!ParseRecord(body, record)) return false;
      before();
      if (onSuccess) onSuccess(record);
      return true;
    };
    call.readError = [](const std::string& body, ResponseBase& out) {
      T record;
      if (!ParseRecord(body, record)) return false;
      out = static_cast<const ResponseBase&>(record);
      return true;
    };
    call.onError = std::move(onError);
    Send(apiId, std::move(requestBody), std::move(call));
  }

  // `requestBody`: the request record's JSON text, for POST APIs.
  void Send(int apiId, std::optional<std::string> requestBody, Call call);
  void OnFailed(const Call& call, HttpErrorStruct error);
  void OnSucceeded(const Call& call, const HttpClientRequest& request);

  std::string connectDomain;
  bool sending_ = false;  // a call is between its worker choice and its request
};

}  // namespace Zenfold
