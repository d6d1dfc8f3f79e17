// HttpClient against a real local server on a free loopback port, driven by
// the frame loop (main-thread completions, then the client's task).
#include "net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "data/save_key.h"
#include "engine/main_thread.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "net/records.h"
#include "support/data_folder.h"
#include "support/loopback.h"
#include "support/wait.h"

namespace Zenfold {
namespace {

using namespace std::chrono_literals;

using testsupport::ClosedPort;
using testsupport::WorldFramesUntil;

// What the server saw of one request.
struct Seen {
  std::string method, path, body;
  // Keyed with a comparator that ignores case, so Has("Content-Type") also finds "content-type".
  // As a multimap it keeps repeated headers as separate entries.
  std::multimap<std::string, std::string, httplib::detail::ci> headers;
  bool Has(const std::string& name) const { return headers.count(name) > 0; }
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "<none>" : it->second;
  }
};

// Everything an HttpClient reported for one request.
struct Outcome {
  // Counters rather than flags, so a request reported twice shows up as 2 when Finish checks that
  // the sum is 1.
  int successes = 0, failures = 0;
  std::vector<std::string> cookies;
  std::optional<HttpClientRequest> request;
  std::optional<HttpErrorStruct> error;
  bool busyInCallback = false;
};

// Runs the server on its own thread while the test thread steps frames to drive the client.
// Handlers reach back into the fixture through `seen`, guarded by seenMutex, and through the
// slowReplies gate.
class HttpClientTest : public ::testing::Test {
 protected:
  // Registers the routes before the server starts, then creates the client once the port is known.
  // A failed ASSERT here skips the test body but still runs TearDown, with `object` and `client`
  // possibly null.
  void SetUp() override {
    engine::MainThreadQueue::Clear();
    ASSERT_FALSE(dataDir.path().empty());

    // Runs on a server thread, hence the lock. The fields are copied because the request does not
    // outlive its handler.
    auto record = [this](const httplib::Request& req) {
      std::lock_guard lock(seenMutex);
      seen.push_back({req.method, req.path, req.body, {req.headers.begin(), req.headers.end()}});
    };
    // Builds a handler that records the request, then answers with fixed data. The inner lambda
    // captures by value because the server keeps it long after this call has returned. set_header
    // adds rather than replaces, so three cookies go out as three Set-Cookie lines.
    auto reply = [record](int status, std::string body, std::vector<std::string> cookies = {}) {
      return [=](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.status = status;
        for (const auto& c : cookies) res.set_header("Set-Cookie", c);
        if (!body.empty()) res.set_content(body, "text/plain");
      };
    };
    server.Get("/ok", reply(200, R"({"result":0,"code":0,"message":""})"));
    server.Post("/ok", reply(200, R"({"result":0,"code":0,"message":""})"));
    // Two session cookies, the later one sharing a line with another cookie behind a comma. Both
    // the order of the lines and the split inside one matter for ending at NEW2.
    server.Get("/login", reply(200, "{}", {"theme=dark; Path=/", "JSESSIONID=OLD1; Path=/; HttpOnly",
                                           "lang=ja, JSESSIONID=NEW2; Path=/vtx; Secure"}));
    server.Get("/other-cookie", reply(200, "{}", {"theme=dark; Path=/"}));
    server.Get("/missing", reply(404, "no such page"));
    server.Post("/server-error", reply(500, R"({"result":1,"code":1002,"message":"セッションが切れました"})"));
    server.Get("/empty-500", reply(500, ""));
    // 204 may not carry a body. The others send a result of 1, so a client that judged by the body
    // would fail 302 and 399. The 302 has no Location header, so there is nothing to follow.
    for (int status : {204, 302, 399, 400, 503})
      server.Get("/status/" + std::to_string(status), reply(status, status == 204 ? "" : R"({"result":1})"));
    // Records before it blocks, so a test can see that the request has arrived while the reply is
    // still held back.
    server.Get("/slow", [this, record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      slowReplies.Wait();
      res.set_content("late", "text/plain");
    });
    port = testsupport::ServeOnLoopback(server, thread);
    ASSERT_GT(port, 0);

    object = engine::GameObject::Create("ApiClient");
    client = object->AddComponent<HttpClient>();
  }

  // The order matters: the world goes first so that no client is left to receive results, and the
  // gate opens before the server stops, because a /slow handler still waiting would hold up its
  // shutdown. The queue is cleared last to keep late completions out of the next test.
  void TearDown() override {
    engine::World::Get().Clear();
    engine::HttpShutdown();
    slowReplies.Open();
    testsupport::StopServing(server, thread);
    engine::MainThreadQueue::Clear();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // One frame of the game loop: main-thread work first, then the world.
  static void Frame() {
    engine::MainThreadQueue::Pump();
    engine::World::Get().Step(1.0f / 60.0f);
  }

  // Wires every callback of the client into `out`.
  void Observe(Outcome& out) {
    // The lambdas keep a reference to `out`, so it must live as long as frames can still deliver
    // callbacks. Calling Observe again replaces them and moves reporting to the new Outcome.
    client->OnSuccessCallback = [this, &out](const HttpClientRequest& r) {
      ++out.successes;
      out.request = r;
      out.busyInCallback = client->IsUse();
    };
    client->OnFailedCallback = [this, &out](const HttpErrorStruct& e) {
      ++out.failures;
      out.error = e;
      out.busyInCallback = client->IsUse();
    };
    client->OnGetResponseCookie = [&out](const std::string& c) { out.cookies.push_back(c); };
  }

  // Waits until the client is idle again, then a few frames more for stray callbacks.
  void Finish(Outcome& out) {
    // Call this straight after the request, before a frame has run, since it first expects the
    // client to be busy. Its ASSERT leaves just this helper, so tests check successes or failures
    // themselves before they dereference out.request or out.error.
    EXPECT_TRUE(client->IsUse()) << "busy from the request operation on";
    ASSERT_TRUE(WorldFramesUntil([&] { return !client->IsUse(); })) << "the request never completed";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(out.successes + out.failures, 1);
    EXPECT_TRUE(out.busyInCallback) << "IsUse must hold inside the callbacks";
  }

  // Returns a copy taken under the lock, so a test can inspect it while the server may still be
  // appending.
  std::vector<Seen> SeenRequests() {
    std::lock_guard lock(seenMutex);
    return seen;
  }

  testsupport::TempDataFolder dataDir{"raid_http_client"};
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex seenMutex;
  std::vector<Seen> seen;
  testsupport::ReplyGate slowReplies;
  engine::GameObject* object = nullptr;
  HttpClient* client = nullptr;
};

// ---------------------------------------------------------------- request forms

TEST_F(HttpClientTest, GetSendsTheCookieAsTheWholeHeaderAndReportsTheResponse) {
  Outcome out;
  Observe(out);
  client->RequestGet(Url("/ok"), "JSESSIONID=ABC123");
  Finish(out);
  ASSERT_EQ(out.successes, 1);
  EXPECT_EQ(out.request->responseCode, 200);
  EXPECT_EQ(out.request->text, R"({"result":0,"code":0,"message":""})");
  // Asked for in lower case although the server writes "Content-Type": the case of the name must
  // not matter.
  EXPECT_EQ(out.request->GetResponseHeader("content-type"), "text/plain");
  EXPECT_TRUE(out.cookies.empty()) << "no Set-Cookie, no cookie callback";

  auto s = SeenRequests();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].method, "GET");
  EXPECT_EQ(s[0].path, "/ok");
  EXPECT_EQ(s[0].Header("Cookie"), "JSESSIONID=ABC123");
  EXPECT_EQ(s[0].body, "");
}

TEST_F(HttpClientTest, GetWithoutCookieSendsNoCookieHeader) {
  Outcome out;
  Observe(out);
  client->RequestGet(Url("/ok"), "");
  Finish(out);
  auto s = SeenRequests();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FALSE(s[0].Has("Cookie"));
}

TEST_F(HttpClientTest, JsonPostSendsTheRecordAsCompactUtf8Json) {
  Outcome out;
  Observe(out);
  RegisterUserApiRequest body;
  body.uniqueId = "dev-1";
  body.userName = "勇者ロト";
  client->RequestJsonPost(Url("/ok"), body, "JSESSIONID=S1");
  Finish(out);
  ASSERT_EQ(out.successes, 1);
  EXPECT_EQ(out.request->text, R"({"result":0,"code":0,"message":""})");

  auto s = SeenRequests();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].method, "POST");
  EXPECT_EQ(s[0].body, R"({"uniqueId":"dev-1","userName":"勇者ロト"})");
  EXPECT_EQ(s[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(s[0].Header("Cookie"), "JSESSIONID=S1");
}

TEST_F(HttpClientTest, JsonPostWithoutRecordHasNoBodyNoContentTypeAndKeepsNoResponse) {
  Outcome out;
  Observe(out);
  client->RequestJsonPost(Url("/ok"), std::nullopt, "JSESSIONID=S1");
  Finish(out);
  ASSERT_EQ(out.successes, 1);
  EXPECT_EQ(out.request->responseCode, 200);
  // The server sends the same JSON as for a post with a record, yet the text stays empty while the
  // status is still reported.
  EXPECT_EQ(out.request->text, "") << "no response buffer was attached";

  auto s = SeenRequests();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].method, "POST");
  EXPECT_EQ(s[0].body, "");
  EXPECT_FALSE(s[0].Has("Content-Type"));
  EXPECT_EQ(s[0].Header("Cookie"), "JSESSIONID=S1");
}

TEST_F(HttpClientTest, FormPostCarriesTheStoredIdentityAndNeverACookie) {
  // An empty optional means the key is not stored at all; the form then still carries the field,
  // with an empty value.
  struct Case { std::optional<std::string> uuid, userId; std::string uniqueIdSent, userIdSent; };
  const Case cases[] = {
      {"0f3a9c", "100234", "0f3a9c", "100234"},
      {"a b&c=d", "名", "a b&c=d", "名"},  // encoded on the wire, decoded by the server
      {std::nullopt, std::nullopt, "", ""},
      {"only-device", std::nullopt, "only-device", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uniqueIdSent + "/" + c.userIdSent);
    // Without this the third case would find "名" left over from the second and send it as userId
    // instead of an empty value.
    engine::PlayerPrefs::DeleteAll();
    if (c.uuid) engine::PlayerPrefs::SetString(SaveKey::UuId, *c.uuid);
    if (c.userId) engine::PlayerPrefs::SetString(SaveKey::UserId, *c.userId);
    {
      std::lock_guard lock(seenMutex);
      // Drops the previous case's request, so the size check below counts this case alone.
      seen.clear();
    }
    Outcome out;
    Observe(out);
    client->RequestJsonForm(Url("/ok"));
    Finish(out);
    ASSERT_EQ(out.successes, 1);

    auto s = SeenRequests();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].method, "POST");
    EXPECT_EQ(s[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(s[0].Has("Cookie"));
    httplib::Params params;
    httplib::detail::parse_query_text(s[0].body, params);
    // Catches missing encoding: a raw "uniqueId=a b&c=d&userId=名" would split at the extra & into
    // three parameters, with uniqueId cut to "a b".
    ASSERT_EQ(params.size(), 2u) << s[0].body;
    // Checked on the raw body because the parsed multimap is sorted by key and has lost the order
    // sent.
    EXPECT_EQ(s[0].body.rfind("uniqueId=", 0), 0u) << "uniqueId comes first: " << s[0].body;
    EXPECT_EQ(params.find("uniqueId")->second, c.uniqueIdSent);
    EXPECT_EQ(params.find("userId")->second, c.userIdSent);
  }
}

// ---------------------------------------------------------------- session cookie

TEST_F(HttpClientTest, SessionCookieIsTheLastJsessionidPairWithoutAttributes) {
  Outcome out;
  Observe(out);
  client->RequestGet(Url("/login"), "");
  Finish(out);
  ASSERT_EQ(out.successes, 1);
  // One element, not two: the callback fires once per response with the final pair, not once for
  // OLD1 and again for NEW2.
  EXPECT_EQ(out.cookies, std::vector<std::string>{"JSESSIONID=NEW2"});
}

TEST_F(HttpClientTest, SetCookieWithoutJsessionidStillSucceedsAndKeepsTheOldCookie) {
  Outcome out;
  Observe(out);
  client->RequestGet(Url("/other-cookie"), "JSESSIONID=KEEP");
  Finish(out);
  EXPECT_EQ(out.successes, 1);
  // With no callback, a caller that stores the reported cookie is not told to overwrite the one it
  // has.
  EXPECT_TRUE(out.cookies.empty());
  EXPECT_FALSE(client->IsUse());
}

// Needs no server or fixture, as the function is static and works on text. In the third case A1 is
// passed over for the later B2, and the pair ends before "; Secure".
TEST(HttpClientCookieText, ExtractsTheLastJsessionidPair) {
  const std::pair<std::string, std::string> cases[] = {
      {"JSESSIONID=A1; Path=/; HttpOnly", "JSESSIONID=A1"},
      {"JSESSIONID=A1", "JSESSIONID=A1"},
      {"theme=dark, JSESSIONID=A1; Path=/, JSESSIONID=B2; Secure", "JSESSIONID=B2"},
      {"a=1; JSESSIONID=C3", "JSESSIONID=C3"},
      {"theme=dark; Path=/", ""},
      {"", ""},
  };
  for (const auto& [header, cookie] : cases) EXPECT_EQ(HttpClient::ExtractSessionCookie(header), cookie) << header;
}

// ---------------------------------------------------------------- failures

TEST_F(HttpClientTest, HttpErrorsCarryStatusAndBody) {
  struct Case { std::string path; bool post; long status; std::string body; std::string errorStr; };
  const Case cases[] = {
      {"/missing", false, 404, "no such page", "HTTP/1.1 404 Not Found"},
      {"/server-error", true, 500, R"({"result":1,"code":1002,"message":"セッションが切れました"})",
       "HTTP/1.1 500 Internal Server Error"},
      {"/empty-500", false, 500, "", "HTTP/1.1 500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome out;
    Observe(out);
    if (c.post) client->RequestJsonPost(Url(c.path), GetRewardApiRequest{}, "JSESSIONID=S");
    else client->RequestGet(Url(c.path), "JSESSIONID=S");
    Finish(out);
    ASSERT_EQ(out.failures, 1);
    const HttpErrorStruct& e = *out.error;
    EXPECT_EQ(e.ApiName, Url(c.path));
    EXPECT_TRUE(e.IsHttpError);
    EXPECT_FALSE(e.IsNetworkError);
    EXPECT_FALSE(e.IsTimeOutError);
    // Holds even for /server-error, whose body has result 1 and code 1002; reading those is left
    // to the caller.
    EXPECT_FALSE(e.IsServerError) << "the transport never interprets bodies";
    EXPECT_EQ(e.ResponseCode, c.status);
    EXPECT_EQ(e.DownloadHanlder, c.body);
    EXPECT_EQ(e.ErrorStr, c.errorStr);
  }
}

TEST_F(HttpClientTest, StatusBelow400IsSuccessWhateverTheBody) {
  // 399 and 400 sit on either side of the limit.
  const std::pair<int, bool> cases[] = {{204, true}, {302, true}, {399, true}, {400, false}, {503, false}};
  for (const auto& [status, success] : cases) {
    SCOPED_TRACE(status);
    Outcome out;
    Observe(out);
    client->RequestGet(Url("/status/" + std::to_string(status)), "");
    Finish(out);
    EXPECT_EQ(out.successes, success ? 1 : 0);
    if (success) {
      EXPECT_EQ(out.request->responseCode, status);
    } else {
      ASSERT_TRUE(out.error);
      EXPECT_EQ(out.error->ResponseCode, status);
    }
  }
}

TEST_F(HttpClientTest, TimeOutIsANetworkErrorWithRequestTimeout) {
  Outcome out;
  Observe(out);
  // /slow stays blocked until TearDown opens the gate, so the time limit is what ends this
  // request.
  client->TimeOutTime = 1;
  client->RequestGet(Url("/slow"), "");
  Finish(out);
  ASSERT_EQ(out.failures, 1);
  const HttpErrorStruct& e = *out.error;
  EXPECT_TRUE(e.IsNetworkError);
  EXPECT_TRUE(e.IsTimeOutError);
  EXPECT_FALSE(e.IsHttpError);
  // No status line was received, so there is no code to report.
  EXPECT_EQ(e.ResponseCode, 0);
  EXPECT_NE(e.ErrorStr.find("Request timeout"), std::string::npos) << e.ErrorStr;
  EXPECT_EQ(e.ApiName, Url("/slow"));
  EXPECT_EQ(e.DownloadHanlder, "");
}

TEST_F(HttpClientTest, ConnectionRefusedIsANetworkErrorWithoutTimeOut) {
  Outcome out;
  Observe(out);
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/vtx-api-0.0.1-SNAPSHOT/login";
  client->RequestJsonForm(url);
  Finish(out);
  ASSERT_EQ(out.failures, 1);
  const HttpErrorStruct& e = *out.error;
  EXPECT_TRUE(e.IsNetworkError);
  EXPECT_FALSE(e.IsTimeOutError) << e.ErrorStr;
  EXPECT_FALSE(e.IsHttpError);
  EXPECT_EQ(e.ResponseCode, 0);
  EXPECT_FALSE(e.ErrorStr.empty());
  EXPECT_EQ(e.ApiName, url);
}

// ---------------------------------------------------------------- busy state

TEST_F(HttpClientTest, ARequestFromInsideACallbackIsRefused) {
  Outcome out;
  Observe(out);
  int nested = 0;
  // Replaces just the success callback; failures still go to the one set by Observe. A refusal
  // that reported a failure would therefore make the sum in Finish 2.
  client->OnSuccessCallback = [&](const HttpClientRequest&) {
    ++out.successes;
    out.busyInCallback = client->IsUse();
    client->RequestGet(Url("/ok"), "");  // still busy: dropped
    ++nested;
  };
  client->RequestGet(Url("/ok"), "");
  Finish(out);
  EXPECT_EQ(nested, 1);
  EXPECT_FALSE(client->IsUse());
  EXPECT_EQ(SeenRequests().size(), 1u) << "the nested request reached the server";

  // Idle again: the next request goes out normally.
  Outcome next;
  // Needed before the next request: the callback above would otherwise run again, count into `out`
  // and try another nested request.
  Observe(next);
  client->RequestGet(Url("/ok"), "");
  Finish(next);
  EXPECT_EQ(SeenRequests().size(), 2u);
}

TEST_F(HttpClientTest, ASecondRequestWhileBusyIsRefused) {
  Outcome out;
  Observe(out);
  client->RequestGet(Url("/ok"), "");
  // Aimed at a page that answers 404, so if it took the place of the first request the outcome
  // would be a failure, not a success.
  client->RequestGet(Url("/missing"), "");
  Finish(out);
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.failures, 0);
  EXPECT_EQ(SeenRequests().size(), 1u);
}

TEST_F(HttpClientTest, DestroyingTheClientMidRequestDropsTheOutcome) {
  Outcome out;
  Observe(out);
  client->TimeOutTime = 0;
  client->RequestGet(Url("/slow"), "");
  // Waits until the server holds the request, so the client is destroyed while a reply is truly
  // outstanding.
  ASSERT_TRUE(WorldFramesUntil([&] { return !SeenRequests().empty(); }));
  engine::GameObject::Destroy(object);
  // Opened after the destruction, so the reply comes in for a client that is already gone. Finish
  // cannot be used from here on, since it calls client->IsUse().
  slowReplies.Open();
  // Nothing is expected to happen, so there is no condition to wait for; 30 frames with 5 ms
  // pauses give a stray callback at least 150 ms to appear.
  for (int i = 0; i < 30; ++i) {
    Frame();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(out.successes + out.failures, 0);
}

TEST_F(HttpClientTest, AnInactiveClientReportsAFailureInsteadOfHanging) {
  Outcome out;
  Observe(out);
  object->SetActive(false);
  client->RequestGet(Url("/ok"), "");
  // Checked without running a frame: the failure is reported inside RequestGet itself, and the
  // client is idle again when the call returns. Finish would not fit, as it expects a busy client
  // first.
  EXPECT_EQ(out.failures, 1);
  EXPECT_TRUE(out.busyInCallback);
  EXPECT_TRUE(out.error->IsNetworkError);
  EXPECT_FALSE(client->IsUse());
  EXPECT_TRUE(SeenRequests().empty());
}

}  // namespace
}  // namespace Zenfold
