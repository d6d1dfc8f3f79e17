#include "net/api_client.h"

#include "data/param_manager.h"
#include "engine/log.h"
#include "core/service.h"

namespace Zenfold {

namespace {

// The error text of a success status whose body is no response record.
constexpr const char* kInvalidBodyText = "サーバーの応答を読み取れませんでした";

}  // namespace

void ApiClient::Awake() {
  SingletonComponent::Awake();
  if (IsDestroyed()) return;
  httpClients.reserve(API_CLIENT_SIZE);
  for (int i = 0; i < API_CLIENT_SIZE; ++i) httpClients.emplace_back(gameObject()->AddComponent<HttpClient>());
}

const ApiMasterData* ApiClient::FindApiData(int apiId) {
  ParamManager* params = Service<ParamManager>::Get();
  return params ? params->GetApiData(apiId) : nullptr;
}

void ApiClient::Send(int apiId, std::optional<std::string> requestBody, Call call) {
  // A call from inside the start hook would take the worker this one has chosen.
  if (sending_) {
    engine::Log("ApiClient: call of API ", apiId, " while another is being sent; the call is dropped");
    return;
  }
  const ApiMasterData* row = FindApiData(apiId);
  if (!row) {
    engine::Log("ApiClient: no catalogue row for API ", apiId, "; the call is dropped");
    return;
  }
  HttpClient* worker = nullptr;
  for (auto& client : httpClients)
    if (client && !client->IsUse()) {
      worker = client.get();
      break;
    }
  if (!worker) {
    engine::Log("ApiClient: no idle worker for ", row->_apiName, "; the call is dropped");
    return;
  }
  call.row = *row;
  sending_ = true;
  struct SendingGuard {
    bool& flag;
    ~SendingGuard() { flag = false; }
  } guard{sending_};
  if (OnStartCallApi) OnStartCallApi(call.row);

  // The worker keeps the callbacks until its next request replaces them; the
  // call's state travels with them.
  auto shared = std::make_shared<Call>(std::move(call));
  worker->OnFailedCallback = [this, shared](const HttpErrorStruct& error) { OnFailed(*shared, error); };
  worker->OnSuccessCallback = [this, shared](const HttpClientRequest& request) { OnSucceeded(*shared, request); };
  worker->OnGetResponseCookie = [this](const std::string& received) { cookie = received; };
  worker->TimeOutTime = TimeOutTime;

  const std::string url = connectDomain + shared->row._apiName;
  switch (shared->row._httpMethod) {
    case HttpNethod::GET:
      worker->RequestGet(url, cookie);
      break;
    case HttpNethod::POST:
      worker->RequestJsonPost(url, requestBody, cookie);
      break;
    case HttpNethod::POST_FORM:
      worker->RequestJsonForm(url);
      break;
    default: {
      // A catalogue row with a method the client does not know cannot be sent;
      // report it like any failed call so that nobody waits for it.
      engine::LogWarning("ApiClient: API ", shared->row._apiName, " has an unknown method ",
                         static_cast<int>(shared->row._httpMethod));
      HttpErrorStruct error;
      error.ApiName = url;
      error.ErrorStr = "Unknown request method";
      OnFailed(*shared, std::move(error));
      break;
    }
  }
}

void ApiClient::OnFailed(const Call& call, HttpErrorStruct error) {
  if (!error.DownloadHanlder.empty()) {
    ResponseBase record;
    if (call.readError(error.DownloadHanlder, record) && record.result == 1) {
      error.IsServerError = true;
      error.ResponseCode = static_cast<std::int64_t>(record.code);
      error.ErrorStr = record.message;
    }
  }
  if (OnEndCallApi) OnEndCallApi(call.row);
  if (call.onError) call.onError(error);
  if (OnCommonFailedCallback) OnCommonFailedCallback(error);
}

void ApiClient::OnSucceeded(const Call& call, const HttpClientRequest& request) {
  // A request that kept no response body (a POST without a record) has nothing
  // to read: its receiver gets an empty record.
  const std::string body = request.hasResponseBuffer ? request.text : "{}";
  // A success status whose body is no record must not reach a receiver that
  // relies on one; it is reported as a failed call instead.
  const bool delivered = call.deliver(body, [this, &call] {
    if (OnEndCallApi) OnEndCallApi(call.row);
  });
  if (delivered) return;
  HttpErrorStruct error;
  error.ApiName = request.url;
  error.ErrorStr = kInvalidBodyText;
  error.DownloadHanlder = request.text;
  engine::LogWarning("ApiClient: ", call.row._apiName, " answered status ", request.responseCode,
                     " without a JSON record; reported as a failure");
  OnFailed(call, std::move(error));
}

}  // namespace Zenfold
