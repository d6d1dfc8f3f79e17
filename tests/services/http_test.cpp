// The HTTP facility against a real local server on a free loopback port.
#include "engine/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/main_thread.h"
#include "support/loopback.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"
#include "support/wait.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

using testsupport::ClosedPort;

// Pumps main-thread work until `done` holds; false when `limit` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
  // Completions run inside Pump on the calling thread, so `done` may read plain locals that they
  // set, without locks or atomics.
  return testsupport::RepeatUntil(done, [] {
    MainThreadQueue::Pump();
    std::this_thread::sleep_for(2ms);
  }, limit);
}

// Each test gets its own server, whose handlers run on server threads and record what they see in
// the members below. Tests send through HttpSend and pump the main-thread queue themselves to
// receive the outcome.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue is static and outlives a test, so leftovers from an earlier one must not be
    // counted or run here.
    MainThreadQueue::Clear();
    // Echoes what arrived, so tests can see exactly what was sent.
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
      nlohmann::json headers = nlohmann::json::object();
      // Each name maps to an array, so a header sent twice shows up as two entries instead of one
      // hiding the other.
      for (const auto& [k, v] : req.headers) headers[k].push_back(v);
      res.set_content(nlohmann::json{{"method", req.method}, {"path", req.path}, {"body", req.body},
                                     {"headers", headers}}.dump(),
                      "application/json");
      // Counted by /echo alone; tests that use `hits` to prove nothing was sent must aim at that
      // path.
      ++hits;
    };
    server.Get("/echo", echo);
    server.Post("/echo", echo);
    server.Get("/cookies", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "theme=dark; Path=/");
      res.set_header("Set-Cookie", "JSESSIONID=A1B2; Path=/; HttpOnly");
      res.set_header("Set-Cookie", "JSESSIONID=C3D4; Path=/vtx");
      res.set_content("ok", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++slowStarted;
      // Holds the handler until the gate opens, which normally happens in TearDown, so a client
      // sees no reply unless a test opens it.
      slowReplies.Wait();
      res.set_content("late", "text/plain");
    });
    server.Get("/order", [this](const httplib::Request& req, httplib::Response& res) {
      int now = ++inFlight;
      int seen = maxInFlight.load();
      // Raises the maximum without losing another thread's update: a failed exchange reloads
      // `seen`, and the loop ends once `now` is no longer larger. With two requests inside at
      // once, one gets now = 2 and the maximum becomes 2.
      while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {}
      // Keeps the request open long enough for an overlapping one to arrive and be counted.
      std::this_thread::sleep_for(30ms);
      {
        std::lock_guard lock(orderMutex);
        order.push_back(req.get_param_value("n"));
      }
      --inFlight;
      res.set_content(req.get_param_value("n"), "text/plain");
    });
    // 64 KiB bodies, with a length announced and without one (chunked), so both
    // ways a body arrives meet the size limit.
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 << 10, '['), "application/json");
    });
    server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
        // `offset` is the number of bytes already produced, so sixteen pieces of 4096 bytes go out
        // before done() ends the body at 65536.
        if (offset >= (64u << 10)) {
          sink.done();
          return true;
        }
        std::string piece(4096, '[');
        return sink.write(piece.data(), piece.size());
      });
    });
    // Handlers are registered before the server starts, so no request can arrive ahead of its
    // route.
    port = testsupport::ServeOnLoopback(server, thread);
    ASSERT_GT(port, 0);
  }

  void TearDown() override {
    // The client stops first, so no transfer is left running when the server goes away. The gate
    // then opens to let handlers blocked in /slow return; without that, stopping the server would
    // wait for them. Clearing comes last, when nothing can queue more work.
    HttpShutdown();
    slowReplies.Open();
    testsupport::StopServing(server, thread);
    MainThreadQueue::Clear();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // True once a completion waits for the main thread, which nothing pumps meanwhile.
  static bool ParkedWithoutPumping() {
    // PendingCount only looks at the queue. Pumping here would run the completion and destroy the
    // state the callers want to examine.
    return testsupport::RepeatUntil([] { return MainThreadQueue::PendingCount() > 0; },
                                    [] { std::this_thread::sleep_for(2ms); }, 20s);
  }

  // Sends and waits for the outcome.
  HttpResult Run(HttpRequest request) {
    // Stays empty until the completion runs, which tells "no answer yet" from an answer with
    // default values. After a time-out the test is marked failed and a default result is returned,
    // so callers need no check of their own.
    std::optional<HttpResult> out;
    HttpSend(std::move(request), [&](HttpResult r) { out = std::move(r); });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); })) << "no completion";
    return out.value_or(HttpResult{});
  }

  // True once the server is holding a /slow request.
  bool WaitForSlowRequest() {
    return testsupport::RepeatUntil([this] { return slowStarted > 0; }, [] { std::this_thread::sleep_for(1ms); }, 10s);
  }

  static nlohmann::json Echoed(const HttpResult& r) {
    // Parsing without exceptions gives a discarded value for a bad body, so a test can fail on
    // is_object() and print the body.
    return nlohmann::json::parse(r.body, nullptr, false);
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Atomic because server threads write these counters while the test thread reads them.
  std::atomic<int> hits{0};
  std::atomic<int> slowStarted{0};
  testsupport::ReplyGate slowReplies;
  std::atomic<int> inFlight{0}, maxInFlight{0};
  // Guards `order` while handlers append to it. A test may read it without the lock once all its
  // requests have completed.
  std::mutex orderMutex;
  std::vector<std::string> order;
};

TEST_F(HttpTest, GetSendsHeadersAndReturnsStatusHeadersAndBody) {
  HttpRequest req;
  req.url = Url("/echo");
  req.headers = {{"Cookie", "JSESSIONID=XYZ"}, {"X-Trace", "t 1"}};
  HttpResult r = Run(req);
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.networkError());
  EXPECT_EQ(r.status, 200);
  // The lookup ignores case: the server sends "Content-Type".
  EXPECT_EQ(r.Header("content-type"), "application/json");
  auto echoed = Echoed(r);
  ASSERT_TRUE(echoed.is_object()) << r.body;
  EXPECT_EQ(echoed["method"], "GET");
  EXPECT_EQ(echoed["body"], "");
  EXPECT_EQ(echoed["headers"]["Cookie"], nlohmann::json::array({"JSESSIONID=XYZ"}));
  EXPECT_EQ(echoed["headers"]["X-Trace"], nlohmann::json::array({"t 1"}));
}

TEST_F(HttpTest, PostSendsBodyWithTheGivenContentTypeOnly) {
  // `contentType` is what the server should see: an array of values, or null when the header must
  // be absent.
  struct Case { std::string body; HttpHeaders headers; nlohmann::json contentType; };
  const std::string big(5000, 'x');  // large enough that curl would wait for 100 Continue
  const Case cases[] = {
      {R"({"raidId":3,"名前":"勇者"})", {{"Content-Type", "application/json"}},
       nlohmann::json::array({"application/json"})},
      {"uniqueId=a&userId=b", {{"Content-Type", "application/x-www-form-urlencoded"}},
       nlohmann::json::array({"application/x-www-form-urlencoded"})},
      {big, {}, nullptr},
      {"", {}, nullptr},  // a POST without body carries no Content-Type at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40));
    HttpRequest req;
    req.method = HttpMethod::Post;
    req.url = Url("/echo");
    req.body = c.body;
    req.headers = c.headers;
    HttpResult r = Run(req);
    ASSERT_EQ(r.status, 200) << r.error;
    auto echoed = Echoed(r);
    EXPECT_EQ(echoed["method"], "POST");
    EXPECT_EQ(echoed["body"], c.body);
    // A missing header falls back to a null JSON value, which equals the nullptr in the rows
    // without a content type. This catches a default type added by the HTTP library.
    EXPECT_EQ(echoed["headers"].value("Content-Type", nlohmann::json()), c.contentType);
    // The length counts bytes, not characters, and must be present even for the empty body, as
    // "0".
    EXPECT_EQ(echoed["headers"].value("Content-Length", nlohmann::json()),
              nlohmann::json::array({std::to_string(c.body.size())}));
    EXPECT_FALSE(echoed["headers"].contains("Expect"));
  }
}

TEST_F(HttpTest, RepeatedSetCookieHeadersStaySeparateAndInOrder) {
  HttpRequest req;
  req.url = Url("/cookies");
  HttpResult r = Run(req);
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.Headers("Set-Cookie"), (std::vector<std::string>{"theme=dark; Path=/", "JSESSIONID=A1B2; Path=/; HttpOnly",
                                                                 "JSESSIONID=C3D4; Path=/vtx"}));
  // With several matches, the single-value lookup returns the first, again whatever the case of
  // the name.
  EXPECT_EQ(r.Header("SET-COOKIE"), "theme=dark; Path=/");
}

TEST_F(HttpTest, ErrorStatusIsAResponseNotATransportError) {
  HttpRequest req;
  req.url = Url("/missing");
  HttpResult r = Run(req);
  // `error` and networkError() speak of the transport alone, so callers must check `status` to
  // notice a refusal by the server.
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.statusLine, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(r.body, "not here");
  EXPECT_EQ(r.error, "");
}

TEST_F(HttpTest, ATimeOutEndsAsATimedOutNetworkError) {
  HttpRequest req;
  req.url = Url("/slow");
  // The gate stays shut for the whole test, so the one-second limit is what ends the request.
  req.timeoutSeconds = 1;
  HttpResult r = Run(req);
  EXPECT_TRUE(r.networkError());
  EXPECT_TRUE(r.timedOut());
  EXPECT_EQ(r.failure, HttpFailure::TimedOut) << r.error;
  EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, ConnectionRefusedIsANetworkErrorButNoTimeOut) {
  HttpRequest req;
  // Nothing listens on this port, so the connection is refused at once and must not be mistaken
  // for a time-out.
  req.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/echo";
  HttpResult r = Run(req);
  EXPECT_TRUE(r.networkError());
  EXPECT_FALSE(r.timedOut()) << r.error;
  EXPECT_EQ(r.failure, HttpFailure::CannotConnect) << r.error;
  EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, ABodyOverTheLimitIsATransportErrorAndIsNotKept) {
  for (const char* path : {"/big", "/big-chunked"}) {
    SCOPED_TRACE(path);
    HttpRequest req;
    req.url = Url(path);
    // A quarter of the 64 KiB body. One path can be refused by its announced length, while the
    // other can only be caught by counting as data arrives.
    req.maxResponseBytes = 16 << 10;
    HttpResult r = Run(req);
    EXPECT_TRUE(r.networkError());
    EXPECT_EQ(r.failure, HttpFailure::TooLarge) << r.error;
    EXPECT_FALSE(r.timedOut());
    // The server did answer 200, but a response cut off by the limit must not look like a usable
    // one, so status and body are both dropped.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty()) << r.body.size() << " bytes kept";

    req.maxResponseBytes = 64 << 10;  // exactly the body: still taken whole
    HttpResult whole = Run(req);
    EXPECT_FALSE(whole.networkError()) << whole.error;
    EXPECT_EQ(whole.body.size(), 64u << 10);
  }
}

TEST_F(HttpTest, UnsendableRequestsCompleteWithAnErrorAndSendNothing) {
  // A line break in a value would start a second header, and a colon in a name would move the
  // split between name and value. The other two rows have no URL and a scheme that is not HTTP.
  const std::pair<std::string, HttpHeaders> cases[] = {
      {Url("/echo"), {{"Cookie", "JSESSIONID=a\r\nX-Injected: 1"}}},
      {Url("/echo"), {{"Bad:Name", "v"}}},
      {"", {}},
      {"file:///etc/passwd", {}},
  };
  for (const auto& [url, headers] : cases) {
    SCOPED_TRACE(url);
    HttpRequest req;
    req.url = url;
    req.headers = headers;
    HttpResult r = Run(req);
    EXPECT_EQ(r.failure, HttpFailure::Other) << r.error;
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
  }
  // The header rows point at a working /echo, so zero hits proves they were stopped before
  // sending, not rejected by the server.
  EXPECT_EQ(hits.load(), 0);
}

TEST_F(HttpTest, RequestsRunOneAfterAnotherAndCompleteInOrderOnTheMainThread) {
  // No lock is needed: the callbacks run in Pump on this thread, which the thread ids below
  // confirm.
  std::vector<std::string> completed;
  std::vector<std::thread::id> threads;
  for (int n = 0; n < 4; ++n) {
    HttpRequest req;
    req.url = Url("/order?n=" + std::to_string(n));
    HttpSend(req, [&](HttpResult r) {
      completed.push_back(r.body);
      threads.push_back(std::this_thread::get_id());
    });
  }
  ASSERT_TRUE(PumpUntil([&] { return completed.size() == 4; }));
  EXPECT_EQ(completed, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3"}));
  // Order alone would not prove that requests take turns, as overlapping ones could finish in
  // order by luck. A maximum of 1 rules that out.
  EXPECT_EQ(maxInFlight.load(), 1);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HttpTest, CompletionsWaitForThePump) {
  bool done = false;
  HttpRequest req;
  req.url = Url("/echo");
  HttpSend(req, [&](HttpResult) { done = true; });
  // Without pumping, the outcome is parked for the main thread.
  ASSERT_TRUE(ParkedWithoutPumping());
  // Reading the plain bool is sound only because the callback cannot run on the worker thread.
  EXPECT_FALSE(done);
  MainThreadQueue::Pump();
  EXPECT_TRUE(done);
}

TEST_F(HttpTest, CancelledRequestsNeverComplete) {
  int slowCalls = 0, queuedCalls = 0;
  std::optional<HttpResult> last;
  HttpRequest slow;
  slow.url = Url("/slow");
  // Zero turns the time limit off.
  slow.timeoutSeconds = 0;  // only the cancel can end it
  HttpRequestId running = HttpSend(slow, [&](HttpResult) { ++slowCalls; });
  HttpRequest queued;
  queued.url = Url("/echo");
  HttpRequestId waiting = HttpSend(queued, [&](HttpResult) { ++queuedCalls; });
  // Queued behind both cancelled requests, so its completion shows that the worker got past them
  // and still serves.
  HttpSend(queued, [&](HttpResult r) { last = std::move(r); });

  // Makes sure the first request is really in transfer, so that the test covers one running and
  // one queued cancel.
  ASSERT_TRUE(WaitForSlowRequest());
  // The queued request goes first, while /slow still occupies the worker. Cancelling the running
  // one first could let the worker start the queued request before its cancel arrived.
  HttpCancel(waiting);
  HttpCancel(running);
  ASSERT_TRUE(PumpUntil([&] { return last.has_value(); }));
  EXPECT_EQ(last->status, 200);
  EXPECT_EQ(slowCalls, 0);
  EXPECT_EQ(queuedCalls, 0);
  // The last request accounts for the single hit.
  EXPECT_EQ(hits.load(), 1) << "the cancelled queued request was sent";
  HttpCancel(running);  // cancelling a finished request is harmless
}

TEST_F(HttpTest, ShutdownDropsUndeliveredCompletionsAndSendingRestartsTheWorker) {
  bool first = false;
  HttpRequest req;
  req.url = Url("/echo");
  HttpSend(req, [&](HttpResult) { first = true; });
  ASSERT_TRUE(ParkedWithoutPumping());
  ASSERT_EQ(MainThreadQueue::PendingCount(), 1u);

  // The transfer has finished and its completion is already queued, so shutdown has to withdraw it
  // too; the Pump that follows would otherwise run the callback.
  HttpShutdown();
  MainThreadQueue::Pump();
  EXPECT_FALSE(first);

  // No explicit restart is needed after a shutdown: the next send is enough.
  HttpResult again = Run(req);
  EXPECT_EQ(again.status, 200);
}

TEST_F(HttpTest, ShutdownAbortsARunningTransfer) {
  bool called = false;
  HttpRequest slow;
  slow.url = Url("/slow");
  slow.timeoutSeconds = 0;
  HttpSend(slow, [&](HttpResult) { called = true; });
  ASSERT_TRUE(WaitForSlowRequest());
  // Returns (joins the worker) although the server holds the request for a minute.
  auto shutdown = std::async(std::launch::async, [] { HttpShutdown(); });
  // Run on another thread so that a shutdown that hangs becomes a failed expectation and not a
  // stuck test run.
  bool returned = shutdown.wait_for(30s) == std::future_status::ready;
  // Lets the server reply, so a shutdown still waiting for it can finish; otherwise the wait
  // below, and the future's destructor, would block.
  if (!returned) slowReplies.Open();
  shutdown.wait();
  EXPECT_TRUE(returned) << "shutdown waited for the server instead of aborting";
  MainThreadQueue::Pump();
  EXPECT_FALSE(called);
}

// An HTTPS server with a certificate made for the run: trusted through the CA
// file setting, refused with the system store alone.
TEST(HttpsTest, TheCaFileSettingDecidesWhetherASelfSignedServerIsTrusted) {
  testsupport::TempDir dir("raid_https");
  const auto made = testsupport::MakeSelfSignedCertificate();
  ASSERT_TRUE(dir.Write("cert.pem", made.certPem) && dir.Write("key.pem", made.keyPem));
  httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
  std::thread thread;
  // The files are read when the server is constructed, so both had to be written before that
  // point.
  const int port = testsupport::ServeOnLoopback(server, thread);
  ASSERT_GT(port, 0);

  auto fetch = [&] {
    std::optional<HttpResult> out;
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/hello";
    request.timeoutSeconds = 20;
    HttpSend(std::move(request), [&](HttpResult r) { out = std::move(r); });
    // The 30 seconds exceed the request's own 20, so a stalled transfer is reported by its own
    // time-out before the pumping gives up.
    PumpUntil([&] { return out.has_value(); }, 30s);
    return out.value_or(HttpResult{});
  };

  // Fetched before the CA file is set, so the same server and certificate are seen under both
  // settings. The handshake fails, so there is no HTTP status to report.
  HttpResult untrusted = fetch();
  EXPECT_TRUE(untrusted.networkError());
  EXPECT_EQ(untrusted.status, 0);

  // A self-signed certificate is its own issuer, so the server's certificate file serves as the CA
  // file.
  HttpSetCaFile(dir / "cert.pem");
  HttpResult trusted = fetch();
  // The setting is not tied to a request and would carry over to later tests; an empty path takes
  // it back.
  HttpSetCaFile({});
  EXPECT_FALSE(trusted.networkError()) << trusted.error;
  EXPECT_EQ(trusted.status, 200);
  EXPECT_EQ(trusted.body, "secure");

  // Same order as in the fixture: client, server, then whatever is left in the queue.
  HttpShutdown();
  testsupport::StopServing(server, thread);
  MainThreadQueue::Clear();
}

TEST(FormUrlEncode, EncodesNamesAndValuesInOrder) {
  // A space becomes '+', so a literal plus must be escaped as %2B to stay distinct. Other text is
  // escaped byte by byte in UTF-8, which gives three escapes for the one Japanese character. Empty
  // values keep their name and '=', and no fields give an empty string.
  const std::pair<std::vector<std::pair<std::string, std::string>>, std::string> cases[] = {
      {{{"uniqueId", "abc"}, {"userId", "42"}}, "uniqueId=abc&userId=42"},
      {{{"uniqueId", ""}, {"userId", ""}}, "uniqueId=&userId="},
      {{{"a", "x y&z=1"}}, "a=x+y%26z%3D1"},
      {{{"a", "名"}}, "a=%E5%90%8D"},
      {{{"a", "-._*~+/%"}}, "a=-._*%7E%2B%2F%25"},
      {{}, ""},
  };
  for (const auto& [fields, expected] : cases) EXPECT_EQ(FormUrlEncode(fields), expected);
}

}  // namespace
}  // namespace engine
