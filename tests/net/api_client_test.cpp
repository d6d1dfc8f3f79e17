// ApiClient and the refresh operations against a real local HTTP server on a
// free loopback port, driven by the frame loop. The catalogue comes from the
// fixture master data through the game root's ParamManager.
#include "net/api_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "data/param_manager.h"
#include "data/register.h"
#include "data/save_key.h"
#include "engine/app.h"
#include "engine/main_thread.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"
#include "core/pause.h"
#include "frame/register.h"
#include "screens/shared_object.h"
#include "net/api_utility.h"
#include "net/records.h"
#include "net/register.h"
#include "ui/register.h"
#include "ui/ui_load_option.h"
#include "ui/ui_manager.h"
#include "ui/ui_utility.h"
#include "support/data_folder.h"
#include "support/loopback.h"
#include "support/wait.h"

namespace Zenfold {

// A home menu stand-in: records what the ended-raid refresh tells it.
class EndRaidMarkScreen : public UiBase, public EndRaidMarkView {
  ENGINE_COMPONENT(EndRaidMarkScreen)
 public:
  std::vector<bool> marks;
  // Calls are appended rather than overwriting a flag, so a test can check how often the refresh
  // spoke as well as what it said last.
  void SetEnableEndRaidImage(bool enable) override { marks.push_back(enable); }
};

namespace {

using namespace std::chrono_literals;

// The server's routes and the client's domain share this prefix. The domain ends with it and a
// catalogue path starts with a slash, so "/user/login" is requested as
// "/vtx-api-0.0.1-SNAPSHOT/user/login".
constexpr const char* kBasePath = "/vtx-api-0.0.1-SNAPSHOT";

using testsupport::ClosedPort;
using testsupport::WorldFramesUntil;

// What the server saw of one request.
struct Seen {
  std::string method, path, body;
  // The comparator ignores case, since header names are case-insensitive in HTTP, and a multimap
  // keeps repeated headers.
  std::multimap<std::string, std::string, httplib::detail::ci> headers;
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "<none>" : it->second;
  }
};

// Owns the refresh tasks of a test, as a screen or scene would.
class TaskOwner : public engine::Component {
  ENGINE_COMPONENT(TaskOwner)
};

// Two sides share this fixture. Handlers run on the server's threads and touch seen and replies
// under the mutex; the hooks and callbacks append to events and commonErrors without a lock, which
// relies on the client calling them on the test's own thread while frames run.
class ApiClientTest : public ::testing::Test {
 protected:
  // The order matters: component types are registered before objects are built from them, the
  // resource root is set before the master data loads, and the server runs before the client
  // because the domain needs its port. A fatal failure anywhere in here makes gtest skip the test
  // body but still run TearDown.
  void SetUp() override {
    engine::MainThreadQueue::Clear();
    ASSERT_FALSE(dataDir.path().empty());

    engine::RegisterEngineTypes();
    RegisterFrameComponents();
    RegisterUiComponents();
    RegisterDataComponents();
    RegisterNetComponents();
    // The end-raid test expects the pooled Ui_CharaTop screen to be this type, so the registry has
    // to know it before a template is instantiated.
    engine::ComponentRegistry::Register<EndRaidMarkScreen>();
    engine::Resources::Reset();
    engine::Resources::SetRoot(std::string(RAID_TEST_FIXTURES) + "/Api");
    UiEnvData::Reset();

    StartServer();

    // The game root with its master data; disabled so that its own start-up
    // (hooks, first scene) stays out of these tests.
    engine::GameObject* rootObject = engine::GameObject::Create("SharedObject");
    auto* params = rootObject->AddComponent<ParamManager>();
    root = rootObject->AddComponent<Molvex::SharedObject>();
    root->SetEnabled(false);
    // Linked by hand because the root is disabled. The client reaches its catalogue through the
    // root, so a call made without one finds no row.
    root->paramManager = params;
    params->Load();
    ASSERT_TRUE(params->IsLoaded());

    api = engine::GameObject::Create("ApiClient")->AddComponent<ApiClient>();
    // Worker() and Settle() look at the first client alone, and the tests for dropped calls count
    // on there being no second worker to take the call.
    ASSERT_EQ(api->httpClients.size(), 1u);
    api->SetDomain("127.0.0.1:" + std::to_string(port) + kBasePath);
    api->OnStartCallApi = [this](const ApiMasterData& row) { events.push_back("start " + row._apiName); };
    api->OnEndCallApi = [this](const ApiMasterData& row) { events.push_back("end " + row._apiName); };
    // The copy is kept because the tests inspect the error after the callback has returned.
    api->OnCommonFailedCallback = [this](const HttpErrorStruct& e) {
      events.push_back("common");
      commonErrors.push_back(e);
    };
  }

  // The world goes first, taking the client and its hooks into this fixture with it. The gate has
  // to open before the server is stopped: a /slow handler still waiting, as after the time-out
  // test, would keep the server's threads from finishing.
  void TearDown() override {
    engine::World::Get().Clear();
    engine::HttpShutdown();
    slowReplies.Open();
    testsupport::StopServing(server, thread);
    // Emptied again once the HTTP side is down, so that nothing queued during this test runs in
    // the next one.
    engine::MainThreadQueue::Clear();
    engine::Resources::Reset();
    UiEnvData::Reset();
  }

  void StartServer() {
    auto record = [this](const httplib::Request& req) {
      // Runs on a server thread while the test may be reading seen, hence the lock. The request is
      // copied because it does not outlive the handler.
      std::lock_guard lock(mutex);
      seen.push_back({req.method, req.path, req.body, {req.headers.begin(), req.headers.end()}});
    };
    // A handler answering whatever the test has put under `path` in `replies`.
    auto reply = [this, record](const std::string& path) {
      // The path is captured by value, since the handler outlives this call. The reply is looked
      // up when a request arrives, so SetReply takes effect without registering the route again.
      return [this, record, path](const httplib::Request& req, httplib::Response& res) {
        record(req);
        // Taken only after record() has returned: record locks the same non-recursive mutex, and
        // holding it across that call would deadlock.
        std::lock_guard lock(mutex);
        // A path with no entry, such as /user/register, gets a default Reply here: status 200 with
        // no body and no cookies.
        const Reply& r = replies[path];
        res.status = r.status;
        // set_header adds instead of replacing, so several cookies go out as separate Set-Cookie
        // lines.
        for (const auto& c : r.cookies) res.set_header("Set-Cookie", c);
        if (!r.body.empty()) res.set_content(r.body, "application/json");
      };
    };
    for (const char* path : {"/user/register", "/user/login", "/equip/weapon", "/fail", "/not-json", "/reward/box"})
      server.Post(std::string(kBasePath) + path, reply(path));
    // /fail is served under both methods from the same reply entry.
    for (const char* path : {"/equip/list", "/item/list", "/missing", "/raid/list", "/raid/battle-list",
                             "/raid/end-list", "/fail", "/notification/text"})
      server.Get(std::string(kBasePath) + path, reply(path));
    // The request is recorded before the wait, so a test can tell that the call is in flight while
    // its answer is held back. The mutex is not held during the wait; otherwise SeenRequests()
    // would block until the gate opened.
    server.Get(std::string(kBasePath) + "/slow", [this, record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      slowReplies.Wait();
      res.set_content("{}", "application/json");
    });

    // Three Set-Cookie lines put the cookie search to work: the first has no session, the second
    // holds OLD1, and the third hides NEW2 behind another cookie and a comma. The client must end
    // up with "JSESSIONID=NEW2", without the attributes.
    replies["/user/login"] = {200, R"({"result":0,"code":0,"message":"","userName":"勇者"})",
                              {"theme=dark; Path=/", "JSESSIONID=OLD1; Path=/; HttpOnly",
                               "lang=ja, JSESSIONID=NEW2; Path=/vtx; Secure"}};
    for (const char* list : {"/equip/list", "/item/list", "/raid/list", "/raid/battle-list", "/raid/end-list"})
      replies[list] = {200, "{}", {}};
    replies["/equip/weapon"] = {200, R"({"result":0,"code":0,"message":""})", {}};
    replies["/reward/box"] = {200, "{}", {}};
    replies["/missing"] = {404, "no such page", {}};
    replies["/not-json"] = {200, "oops", {}};
    replies["/notification/text"] = {200, R"({"notificationText":"お知らせ\n\r本文"})", {}};

    // Listening starts after the routes and replies are filled in, which is why the writes above
    // need no lock.
    port = testsupport::ServeOnLoopback(server, thread);
    ASSERT_GT(port, 0);
  }

  // Replaces the whole entry, so cookies set up for that path are dropped too. Call it before the
  // request it is meant for.
  void SetReply(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex);
    replies[path] = {status, std::move(body), {}};
  }
  // Returns a copy, so the caller can walk it while handlers go on recording.
  std::vector<Seen> SeenRequests() {
    std::lock_guard lock(mutex);
    return seen;
  }
  // Borrowed from the client's list; the pointer must not be used once the ApiClient object is
  // destroyed.
  HttpClient* Worker() const { return api->httpClients.front().get(); }

  static void Frame() { engine::World::Get().Step(1.0f / 60.0f); }
  // Runs frames until the worker is idle, then a few more for stray callbacks.
  void Settle() {
    // An idle worker ends the wait at once, so this also suits calls that were dropped or failed
    // without a request. The assertion leaves only this helper; the calling test carries on after
    // a failure.
    ASSERT_TRUE(WorldFramesUntil([this] { return !Worker()->IsUse(); })) << "the call never completed";
    for (int i = 0; i < 3; ++i) Frame();
  }
  // Runs a refresh operation as the task of a component until it ends.
  void RunToEnd(engine::Task task) {
    // The owner stays in the world until TearDown clears it. A refresh whose call fails never
    // ends, so use this for replies that succeed; the failure test starts its task itself and
    // waits with Settle().
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<TaskOwner>();
    engine::TaskId id = owner->StartTask(std::move(task));
    ASSERT_TRUE(WorldFramesUntil([id] { return !engine::Component::IsTaskRunning(id); })) << "the operation never ended";
  }

  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::string> cookies;
  };

  testsupport::TempDataFolder dataDir{"raid_api_client"};
  // Members are destroyed in reverse order, so the mutex, the gate and the replies go before the
  // server. Handlers must therefore have ended in TearDown; leaving that to the destructors would
  // let them use dead members.
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  testsupport::ReplyGate slowReplies;
  std::vector<Seen> seen;
  std::map<std::string, Reply> replies;

  // The world owns both objects. These pointers dangle after World::Clear(), and root also after a
  // test destroys it.
  Molvex::SharedObject* root = nullptr;
  ApiClient* api = nullptr;
  // One shared log for hooks and callbacks, so a single comparison checks both which of them ran
  // and in what order.
  std::vector<std::string> events;
  std::vector<HttpErrorStruct> commonErrors;
};

// ---------------------------------------------------------------- sending

TEST_F(ApiClientTest, ACallGoesToTheDomainPlusPathAndKeepsTheSessionCookie) {
  LoginApiRequest login;
  login.uniqueId = "dev-1";  // an unknown user id is still sent, as empty text
  std::optional<LoginApiResponse> received;
  api->CallApi<LoginApiResponse>(ApiId::login, login, [&](const LoginApiResponse& r) {
    events.push_back("success");
    received = r;
  });
  EXPECT_EQ(events, std::vector<std::string>{"start /user/login"}) << "the start hook runs when the call is sent";
  Settle();

  ASSERT_TRUE(received);
  EXPECT_EQ(received->userName, "勇者");
  EXPECT_EQ(events, (std::vector<std::string>{"start /user/login", "end /user/login", "success"}))
      << "the end hook has run before the caller's callback";
  EXPECT_EQ(api->cookie, "JSESSIONID=NEW2") << "the last JSESSIONID pair of all Set-Cookie lines";

  auto s = SeenRequests();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].method, "POST");
  EXPECT_EQ(s[0].path, std::string(kBasePath) + "/user/login");
  EXPECT_EQ(s[0].body, R"({"uniqueId":"dev-1","userId":""})");
  EXPECT_EQ(s[0].Header("Cookie"), "<none>") << "no cookie before the first response set one";
  // The test sets no time-out, so 30 is what the client hands over by default.
  EXPECT_EQ(Worker()->TimeOutTime, 30);
}

TEST_F(ApiClientTest, TheDomainGetsHttpInFrontUnlessItNamesItsScheme) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"127.0.0.1:38080/vtx", "http://127.0.0.1:38080/vtx"},
      {"https://raid.example:443/vtx", "https://raid.example:443/vtx"},
      {"http://10.0.0.2:8080/vtx", "http://10.0.0.2:8080/vtx"},
  };
  // No request is sent, so the hosts need not exist. Only the first case lacks a scheme and gets
  // one.
  for (const auto& [given, url] : cases) {
    api->SetDomain(given);
    EXPECT_EQ(api->Domain(), url);
  }
}

TEST_F(ApiClientTest, GetAndJsonPostCarryTheCookieAndAFormCarriesTheStoredIdentityInstead) {
  api->cookie = "JSESSIONID=S1";
  // Both values are stored before any call, yet the first two requests show no trace of them; the
  // form body alone is built from them.
  engine::PlayerPrefs::SetString(SaveKey::UuId, "device-9");
  engine::PlayerPrefs::SetString(SaveKey::UserId, "100234");

  int successes = 0;
  // A generic lambda, so one counter fits three different response types.
  auto count = [&successes](const auto&) { ++successes; };
  api->CallApi<GetEquipListApiResponse>(ApiId::getEquipList, count);
  // Each call needs its own Settle(), because a call made while the worker is busy is dropped.
  Settle();
  EquipWeaponApiRequest equip;
  equip.weaponId = 5;
  api->CallApi<EquipWeaponApiResponse>(ApiId::equipWeapon, equip, count);
  Settle();
  api->CallApi<ResponseBase>(ApiId::getRewardBoxList, count);
  Settle();
  EXPECT_EQ(successes, 3);

  auto s = SeenRequests();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].method, "GET");
  EXPECT_EQ(s[0].body, "");
  EXPECT_EQ(s[0].Header("Cookie"), "JSESSIONID=S1");
  EXPECT_EQ(s[1].method, "POST");
  EXPECT_EQ(s[1].body, R"({"weaponId":5})");
  EXPECT_EQ(s[1].Header("Content-Type"), "application/json");
  EXPECT_EQ(s[1].Header("Cookie"), "JSESSIONID=S1");
  EXPECT_EQ(s[2].method, "POST");
  EXPECT_EQ(s[2].path, std::string(kBasePath) + "/reward/box");
  EXPECT_EQ(s[2].body, "uniqueId=device-9&userId=100234");
  EXPECT_EQ(s[2].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(s[2].Header("Cookie"), "<none>") << "a form request never sends the cookie";
  EXPECT_EQ(api->cookie, "JSESSIONID=S1") << "responses without a session cookie keep the old one";
}

TEST_F(ApiClientTest, ASuccessStatusIsASuccessWhateverTheBodySays) {
  // The same "result":1 makes a server error when it comes with a failing status; with 200 it is
  // just a field that the caller has to look at.
  SetReply("/equip/weapon", 200, R"({"result":1,"code":1002,"message":"ignored"})");
  std::optional<EquipWeaponApiResponse> received;
  api->CallApi<EquipWeaponApiResponse>(ApiId::equipWeapon, EquipWeaponApiRequest{},
                                       [&](const EquipWeaponApiResponse& r) { received = r; });
  Settle();
  ASSERT_TRUE(received);
  EXPECT_EQ(received->result, 1);
  EXPECT_TRUE(commonErrors.empty());
}

// ---------------------------------------------------------------- failures

TEST_F(ApiClientTest, FailureBodiesThatAreErrorRecordsBecomeServerErrors) {
  // With a failing status, a body that is an object whose result is the number 1 counts as a
  // server error, and its own code and message replace the HTTP ones: 503 with code 999004 reports
  // 999004. Missing fields become 0 and empty text. An empty body, a result of 0, the text "1", an
  // array or HTML keeps the HTTP status and its status line.
  struct Case {
    int status;
    std::string body;
    bool serverError;
    std::int64_t code;
    std::string errorStr;
  } cases[] = {
      {500, R"({"result":1,"code":1002,"message":"セッションが切れました"})", true, 1002, "セッションが切れました"},
      {409, R"({"result":1,"code":2001,"message":"その名前は使われています"})", true, 2001, "その名前は使われています"},
      {503, R"({"result":1,"code":999004,"message":"メンテナンス中です"})", true, 999004, "メンテナンス中です"},
      {500, R"({"result":1})", true, 0, ""},
      {500, "", false, 500, "HTTP/1.1 500 Internal Server Error"},
      {500, R"({"result":0,"code":1002,"message":"x"})", false, 500, "HTTP/1.1 500 Internal Server Error"},
      {500, R"({"result":"1","code":1002,"message":"x"})", false, 500, "HTTP/1.1 500 Internal Server Error"},
      {400, "[1,2]", false, 400, "HTTP/1.1 400 Bad Request"},
      {502, "<html>bad gateway</html>", false, 502, "HTTP/1.1 502 Bad Gateway"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    SetReply("/fail", c.status, c.body);
    // All cases share one fixture, so the logs are emptied to let each case be compared from the
    // start.
    events.clear();
    commonErrors.clear();
    std::optional<HttpErrorStruct> own;
    api->CallApi<EquipArmorApiResponse>(
        ApiId::equipArmor, EquipArmorApiRequest{}, [&](const EquipArmorApiResponse&) { events.push_back("success"); },
        [&](const HttpErrorStruct& e) {
          events.push_back("error");
          own = e;
        });
    Settle();
    // The caller's own error callback runs before the common one, and having one does not suppress
    // the common handler.
    EXPECT_EQ(events, (std::vector<std::string>{"start /fail", "end /fail", "error", "common"}));
    ASSERT_TRUE(own);
    ASSERT_EQ(commonErrors.size(), 1u);
    for (const HttpErrorStruct* e : {&*own, &commonErrors[0]}) {
      // IsHttpError stays true for a server error as well, so code that tells the two apart has to
      // look at IsServerError.
      EXPECT_EQ(e->IsServerError, c.serverError);
      EXPECT_TRUE(e->IsHttpError);
      EXPECT_FALSE(e->IsNetworkError);
      EXPECT_EQ(e->ResponseCode, c.code);
      EXPECT_EQ(e->ErrorStr, c.errorStr);
      EXPECT_EQ(e->DownloadHanlder, c.body);
      EXPECT_EQ(e->ApiName, api->Domain() + "/fail");
    }
  }
}

TEST_F(ApiClientTest, A404WithAPlainBodyIsAnHttpFailure) {
  // No error callback is given, so the common handler alone hears of the failure.
  api->CallApi<ResponseBase>(ApiId::getUserData, [&](const ResponseBase&) { events.push_back("success"); });
  Settle();
  EXPECT_EQ(events, (std::vector<std::string>{"start /missing", "end /missing", "common"}));
  ASSERT_EQ(commonErrors.size(), 1u);
  const HttpErrorStruct& e = commonErrors[0];
  EXPECT_TRUE(e.IsHttpError);
  EXPECT_FALSE(e.IsServerError);
  EXPECT_EQ(e.ResponseCode, 404);
  EXPECT_EQ(e.DownloadHanlder, "no such page");
  EXPECT_EQ(e.ApiName, "http://127.0.0.1:" + std::to_string(port) + kBasePath + "/missing");
}

TEST_F(ApiClientTest, ATimeOutIsANetworkFailureAfterTheClientsTimeOut) {
  // Counted in seconds. The gate stays closed until TearDown, so the time-out is the only thing
  // that can end this call.
  api->TimeOutTime = 1;
  const auto started = std::chrono::steady_clock::now();
  api->CallApi<ResponseBase>(ApiId::enhanceWeapon, [&](const ResponseBase&) { events.push_back("success"); });
  EXPECT_EQ(Worker()->TimeOutTime, 1) << "handed to the worker before the request";
  Settle();
  // Slightly under the full second, to leave room for timer inaccuracy.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
  EXPECT_EQ(events, (std::vector<std::string>{"start /slow", "end /slow", "common"}));
  ASSERT_EQ(commonErrors.size(), 1u);
  const HttpErrorStruct& e = commonErrors[0];
  EXPECT_TRUE(e.IsNetworkError);
  EXPECT_TRUE(e.IsTimeOutError);
  EXPECT_FALSE(e.IsHttpError);
  EXPECT_FALSE(e.IsServerError);
  EXPECT_EQ(e.ResponseCode, 0);
  EXPECT_NE(e.ErrorStr.find("Request timeout"), std::string::npos) << e.ErrorStr;
}

TEST_F(ApiClientTest, AClosedPortIsANetworkFailure) {
  api->SetDomain("127.0.0.1:" + std::to_string(ClosedPort()) + kBasePath);
  api->CallApi<LoginApiResponse>(ApiId::login, LoginApiRequest{}, [&](const LoginApiResponse&) { events.push_back("success"); });
  Settle();
  EXPECT_EQ(events, (std::vector<std::string>{"start /user/login", "end /user/login", "common"}));
  ASSERT_EQ(commonErrors.size(), 1u);
  // A refused connection and a time-out both count as network failures; IsTimeOutError separates
  // them. The code is 0 because no HTTP status was ever received.
  EXPECT_TRUE(commonErrors[0].IsNetworkError);
  EXPECT_FALSE(commonErrors[0].IsTimeOutError);
  EXPECT_EQ(commonErrors[0].ResponseCode, 0);
}

TEST_F(ApiClientTest, ASuccessStatusWithoutARecordIsReportedAsAFailure) {
  int successes = 0;
  api->CallApi<EnhanceArmorApiResponse>(ApiId::enhanceArmor, EnhanceArmorApiRequest{},
                                        [&](const EnhanceArmorApiResponse&) { ++successes; });
  Settle();
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"start /not-json", "end /not-json", "common"}));
  ASSERT_EQ(commonErrors.size(), 1u);
  // The status was 200 and the body "oops" is no record, so neither flag fits. The raw body is
  // kept for diagnosis, and the error text only has to be non-empty.
  EXPECT_FALSE(commonErrors[0].IsServerError);
  EXPECT_FALSE(commonErrors[0].IsHttpError);
  EXPECT_EQ(commonErrors[0].DownloadHanlder, "oops");
  EXPECT_FALSE(commonErrors[0].ErrorStr.empty());
}

TEST_F(ApiClientTest, ARowWithAnUnknownMethodFailsWithoutARequest) {
  // The catalogue has a row for this call, but with a method the client does not know. Unlike a
  // call with no row, it runs both hooks and ends in the common handler.
  api->CallApi<ParticipateRaidApiResponse>(ApiId::participateRaid, ParticipateRaidApiRequest{},
                                           [&](const ParticipateRaidApiResponse&) { events.push_back("success"); });
  Settle();
  EXPECT_EQ(events, (std::vector<std::string>{"start /raid/participate", "end /raid/participate", "common"}));
  EXPECT_TRUE(SeenRequests().empty());
  EXPECT_FALSE(Worker()->IsUse());
}

// ---------------------------------------------------------------- dropped calls

TEST_F(ApiClientTest, CallsWithoutACatalogueRowAreDroppedSilently) {
  int callbacks = 0;
  // cancelRaid is a named id without a row, while 99 and -1 show that arbitrary numbers, negative
  // ones included, are tolerated.
  api->CallApi<CancelRaidResponce>(ApiId::cancelRaid, CancelRaidApiRequest{}, [&](const CancelRaidResponce&) { ++callbacks; },
                                   [&](const HttpErrorStruct&) { ++callbacks; });
  api->CallApi<ResponseBase>(99, [&](const ResponseBase&) { ++callbacks; });
  api->CallApi<ResponseBase>(-1, [&](const ResponseBase&) { ++callbacks; });
  EXPECT_FALSE(Worker()->IsUse());
  // There is no worker to wait for, so a few frames give a stray callback the chance to show up.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(events.empty()) << "no hook runs for a dropped call";
  EXPECT_TRUE(SeenRequests().empty());

  // Without a game root there is no catalogue at all.
  engine::GameObject::Destroy(root->gameObject());
  // root dangles from here on and must not be touched again in this test.
  api->CallApi<GetEquipListApiResponse>(ApiId::getEquipList, [&](const GetEquipListApiResponse&) { ++callbacks; });
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(ApiClientTest, CallsFromInsideCallbacksAndHooksAreDropped) {
  int nestedSuccesses = 0;
  // The worker counts as busy from before the start hook until the last callback has returned, so
  // each call made here is dropped. A dropped call runs no hook, which is also what stops the
  // hooks below from calling themselves without end.
  auto nested = [&] {
    api->CallApi<GetEquipListApiResponse>(ApiId::getEquipList, [&](const GetEquipListApiResponse&) { ++nestedSuccesses; });
  };
  // From the success callback, the failure callback and both hooks.
  api->OnStartCallApi = [&](const ApiMasterData& row) {
    events.push_back("start " + row._apiName);
    nested();
  };
  api->OnEndCallApi = [&](const ApiMasterData& row) {
    events.push_back("end " + row._apiName);
    nested();
  };
  api->CallApi<GetEquipListApiResponse>(ApiId::getEquipList, [&](const GetEquipListApiResponse&) {
    events.push_back("success");
    nested();
  });
  Settle();
  SetReply("/fail", 500, "");
  api->CallApi<ResponseBase>(ApiId::getReward, [&](const ResponseBase&) {},
                             [&](const HttpErrorStruct&) {
                               events.push_back("error");
                               nested();
                             });
  Settle();
  EXPECT_EQ(nestedSuccesses, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"start /equip/list", "end /equip/list", "success", "start /fail",
                                              "end /fail", "error", "common"}));
  EXPECT_EQ(SeenRequests().size(), 2u) << "only the two outer calls reached the server";

  // Once the worker is idle again a call goes through.
  api->OnStartCallApi = nullptr;
  // With both hooks unset the next call also shows that the client works without them.
  api->OnEndCallApi = nullptr;
  nested();
  Settle();
  EXPECT_EQ(nestedSuccesses, 1);
}

TEST_F(ApiClientTest, ASecondCallWhileOneIsInFlightIsDropped) {
  int first = 0, second = 0;
  api->CallApi<ResponseBase>(ApiId::enhanceWeapon, [&](const ResponseBase&) { ++first; });
  // Waits until the server has the request, so the second call really meets one in flight and not
  // one about to be sent.
  ASSERT_TRUE(WorldFramesUntil([this] { return !SeenRequests().empty(); }));
  api->CallApi<GetEquipListApiResponse>(ApiId::getEquipList, [&](const GetEquipListApiResponse&) { ++second; },
                                        [&](const HttpErrorStruct&) { ++second; });
  // The second call's start hook did not run, and later its error callback stays silent too: a
  // dropped call is not reported as a failure.
  EXPECT_EQ(events, std::vector<std::string>{"start /slow"});
  slowReplies.Open();
  Settle();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(SeenRequests().size(), 1u);
}

// ---------------------------------------------------------------- refresh operations

const char* kEquipment = R"({"weapons":[
  {"weaponId":1,"name":"木の剣","attack":20,"equipped":true,"materials":[{"materialId":501,"materialNum":2}]},
  {"weaponId":2,"name":"鉄の槍","attack":24}],
 "armors":[{"armorId":10,"type":1,"hp":30,"equipped":true},{"armorId":11,"type":4,"hp":12}]})";

// Five items of types 3, 1, 3, 2 and 0. The refresh keeps those of type 3, so 501 and 502 remain,
// in the order received.
const char* kItems = R"({"items":[
  {"itemId":501,"type":3,"num":7,"name":"鉄鉱石"},{"itemId":1,"type":1,"num":1},
  {"itemId":502,"type":3,"num":2},{"itemId":10,"type":2,"num":1},{"itemId":503,"type":0,"num":5}]})";

TEST_F(ApiClientTest, UpdateItemStoresEquipmentThenOnlyTheMaterials) {
  SetReply("/equip/list", 200, kEquipment);
  SetReply("/item/list", 200, kItems);
  UserData& data = root->userData;
  data.weaponUserDatas.resize(5);  // old content is replaced, not appended to
  data.materialUserDatas.resize(3);
  // The address is compared afterwards: the refresh must fill the existing vector, so that a
  // pointer to the list stays valid. Pointers to its elements do not.
  const auto* weaponList = &data.weaponUserDatas;

  RunToEnd(ApiUtility::CallApiUpdateItem());
  ASSERT_EQ(data.weaponUserDatas.size(), 2u);
  EXPECT_EQ(&data.weaponUserDatas, weaponList);
  EXPECT_EQ(data.weaponUserDatas[0].name, "木の剣");
  ASSERT_EQ(data.weaponUserDatas[0].materials.size(), 1u);
  // The second weapon has no "materials" key, which reads as an empty list.
  EXPECT_EQ(data.weaponUserDatas[1].materials.size(), 0u);
  ASSERT_EQ(data.armorUserDatas.size(), 2u);
  EXPECT_EQ(data.armorUserDatas[1].armorId, 11);
  ASSERT_EQ(data.materialUserDatas.size(), 2u);
  EXPECT_EQ(data.materialUserDatas[0].itemId, 501);
  EXPECT_EQ(data.materialUserDatas[0].num, 7);
  EXPECT_EQ(data.materialUserDatas[1].itemId, 502);

  auto s = SeenRequests();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].path, std::string(kBasePath) + "/equip/list");
  EXPECT_EQ(s[1].path, std::string(kBasePath) + "/item/list");
}

TEST_F(ApiClientTest, UpdateRaidSortsOpenRaidsByTheirStartTextKeepingTies) {
  SetReply("/raid/list", 200, R"({"raids":[
    {"raidId":1,"startDateTime":"2024/05/02 10:00:00"},{"raidId":2,"startDateTime":"2024/05/01 09:00:00"},
    {"raidId":3,"startDateTime":"2024/05/02 10:00:00"},{"raidId":4,"startDateTime":"2024/04/30 23:59:59"},
    {"raidId":5}]})");
  RunToEnd(ApiUtility::CallApiUpdateRaid());
  // The start times are compared as text, which follows time because they are zero-padded with the
  // year first. Raid 5 has no start, so its empty text sorts first; then come 4 (April 30) and 2
  // (May 1). Raids 1 and 3 are equal and keep the order received, which needs a stable sort.
  std::vector<int> order;
  for (const auto& r : root->userData.raidListData) order.push_back(r.raidId);
  EXPECT_EQ(order, (std::vector<int>{5, 4, 2, 1, 3}));
}

TEST_F(ApiClientTest, UpdateBattleingRaidAndNoticeStoreAsReceived) {
  // The ids and start texts both run backwards, so sorting by either would put raid 3 first and
  // fail the check.
  SetReply("/raid/battle-list", 200, R"({"raids":[{"raidId":9,"startDateTime":"b"},{"raidId":3,"startDateTime":"a"}]})");
  RunToEnd(ApiUtility::CallApiUpdateBattleingRaid());
  ASSERT_EQ(root->userData.participatingRaidData.size(), 2u);
  EXPECT_EQ(root->userData.participatingRaidData[0].raidId, 9);
  RunToEnd(ApiUtility::CallApiGetNotificaionText());
  EXPECT_EQ(root->userData.NotificaionText(), "お知らせ\n\r本文");
}

TEST_F(ApiClientTest, UpdateEndRaidSetsTheOpenHomeMenusMark) {
  const std::string oneRaid =
      R"({"raids":[{"raidId":4,"rank":2,"hp":300,"enemyHp":900,"history":[{"type":1,"param":50,"action":1}]}]})";
  // Home menu closed: only the list is stored.
  SetReply("/raid/end-list", 200, oneRaid);
  // No UiManager has been created in this test yet, so the refresh must also cope with there being
  // no UI at all.
  RunToEnd(ApiUtility::CallApiUpdateEndRaid());
  ASSERT_EQ(root->userData.endRaidListData.size(), 1u);
  EXPECT_EQ(root->userData.endRaidListData[0].history.size(), 1u);

  engine::GameObject::Create("PauseObjectManager")->AddComponent<PauseObjectManager>();
  engine::ObjectTemplate::Instantiate("Boot/UiManager");
  ASSERT_NE(UiManager::Instance(), nullptr);
  bool pooled = false;
  // The pool is filled over several frames and reports through the callback; the screen is opened
  // only after that.
  UiManager::Instance()->CreateUiPool(std::vector<UI_ID>{UI_ID::Ui_CharaTop}, [&pooled] { pooled = true; });
  ASSERT_TRUE(WorldFramesUntil([&pooled] { return pooled; }));
  auto* menu = dynamic_cast<EndRaidMarkScreen*>(UiUtility::StartUI(UI_ID::Ui_CharaTop));
  ASSERT_NE(menu, nullptr);

  RunToEnd(ApiUtility::CallApiUpdateEndRaid());
  SetReply("/raid/end-list", 200, R"({"raids":[]})");
  RunToEnd(ApiUtility::CallApiUpdateEndRaid());
  // One raid gave true and the empty list gave false. There are exactly two marks because the
  // first refresh ran before the menu existed.
  EXPECT_EQ(menu->marks, (std::vector<bool>{true, false}));
  EXPECT_TRUE(root->userData.endRaidListData.empty());
}

TEST_F(ApiClientTest, AFailedRefreshKeepsTheDataAndKeepsWaiting) {
  SetReply("/equip/list", 500, R"({"result":1,"code":999001,"message":"障害"})");
  root->userData.weaponUserDatas.resize(3);
  auto* owner = engine::GameObject::Create("Owner")->AddComponent<TaskOwner>();
  // Started directly, since RunToEnd() would wait for an end that does not come. Settle() then
  // waits for the worker, not for the task.
  engine::TaskId id = owner->StartTask(ApiUtility::CallApiUpdateItem());
  Settle();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(engine::Component::IsTaskRunning(id)) << "waits for a result that never comes";
  EXPECT_EQ(root->userData.weaponUserDatas.size(), 3u);
  ASSERT_EQ(commonErrors.size(), 1u);
  EXPECT_EQ(commonErrors[0].ResponseCode, 999001);
  EXPECT_EQ(SeenRequests().size(), 1u) << "the item list is never asked for";

  // The task ends with its owner.
  engine::GameObject::Destroy(owner->gameObject());
  // The task is checked one frame after Destroy, not straight after it.
  Frame();
  EXPECT_FALSE(engine::Component::IsTaskRunning(id));
}

TEST_F(ApiClientTest, AnOwnerDestroyedDuringTheCallLeavesNothingBehind) {
  SetReply("/equip/list", 200, kEquipment);
  auto* owner = engine::GameObject::Create("Owner")->AddComponent<TaskOwner>();
  // No frame runs between starting the task and destroying its owner, yet one request is expected,
  // so the task must send its first call as soon as it starts.
  owner->StartTask(ApiUtility::CallApiUpdateItem());
  engine::GameObject::Destroy(owner->gameObject());
  Settle();  // the response still arrives and is stored; nothing waits for it any more
  // The success callback runs after its task is gone, so it must not refer to anything the task
  // held. The item list is not requested, because the part of the task that would ask for it no
  // longer runs.
  EXPECT_EQ(root->userData.weaponUserDatas.size(), 2u);
  EXPECT_EQ(SeenRequests().size(), 1u);
}

}  // namespace
}  // namespace Zenfold
