// The server under attack, over real HTTP: connection caps and read deadlines
// against slow clients, a database write-locked from outside, brute-force
// logins, registration floods and piles of sessions.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/records/error_codes.h"
#include "outside_read.h"
#include "support/pg_cluster.h"
#include "support/process.h"
#include "support/raw_socket.h"
#include "support/server_api.h"
#include "support/server_process.h"

namespace raid_test {
namespace {

using testsupport::Api;
using testsupport::Json;
using testsupport::RawSocket;
using testsupport::ServerProcess;
using Zenfold::ApiId;

// The JSON body of a raw HTTP response.
Json BodyOf(const std::string& response) {
  std::size_t start = response.find("\r\n\r\n");
  return start == std::string::npos ? Json() : Json::parse(response.substr(start + 4), nullptr, false);
}

// ---------------------------------------------------------------- the wire

struct WireAnswer {
  std::string statusLine;
  std::string headers;  // the header lines, each ending in CRLF
  std::string body;
};

// Splits what one connection received into its answers by their
// Content-Length; a malformed or cut answer ends the list with an empty one.
std::vector<WireAnswer> SplitAnswers(const std::string& wire) {
  std::vector<WireAnswer> answers;
  std::size_t at = 0;
  while (at < wire.size()) {
    const std::size_t line = wire.find("\r\n", at), end = wire.find("\r\n\r\n", at);
    const std::size_t length = wire.find("Content-Length: ", at);
    if (line == std::string::npos || end == std::string::npos || length == std::string::npos || length > end) {
      answers.push_back({});
      break;
    }
    const std::size_t size = std::stoul(wire.substr(length + 16, wire.find("\r\n", length) - length - 16));
    if (end + 4 + size > wire.size()) {
      answers.push_back({});
      break;
    }
    answers.push_back({wire.substr(at, line - at), wire.substr(line + 2, end + 2 - line - 2), wire.substr(end + 4, size)});
    at = end + 4 + size;
  }
  return answers;
}

TEST(WireTest, AnswersCarryTheirLengthAndKeepOrCloseTheConnectionAsHttpSays) {
  ServerProcess server;
  const std::string get = "GET /nothing HTTP/1.1\r\nHost: x\r\n";
  struct Case {
    const char* what;
    std::string sent;
    std::vector<std::string> statusLines;
    std::vector<std::string> connectionHeaders;  // per answer; empty: none
  };
  const Case cases[] = {
      {"HTTP/1.1 keeps the connection until told",
       get + "\r\n" + get + "\r\n" + get + "Connection: close\r\n\r\n",
       {"HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found"},
       {"", "", "Connection: close"}},
      {"HTTP/1.0 closes unless told", "GET /nothing HTTP/1.0\r\n\r\n", {"HTTP/1.0 404 Not Found"}, {""}},
      {"HTTP/1.0 asked to keep it",
       "GET /nothing HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /nothing HTTP/1.0\r\n\r\n",
       {"HTTP/1.0 404 Not Found", "HTTP/1.0 404 Not Found"},
       {"Connection: keep-alive", ""}},
  };
  for (const Case& c : cases) {
    RawSocket socket(server.Port());
    ASSERT_TRUE(socket.Connected()) << c.what;
    ASSERT_TRUE(socket.Send(c.sent)) << c.what;
    bool closed = false;
    const std::vector<WireAnswer> answers = SplitAnswers(socket.ReadToClose(&closed));
    EXPECT_TRUE(closed) << c.what << ": the server closes after the last answer";
    ASSERT_EQ(answers.size(), c.statusLines.size()) << c.what;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i].statusLine, c.statusLines[i]) << c.what << " #" << i;
      EXPECT_EQ(BodyOf("\r\n\r\n" + answers[i].body).value("code", 0), 1001) << c.what << " #" << i;
      EXPECT_NE(answers[i].headers.find("Content-Type: application/json; charset=utf-8\r\n"), std::string::npos);
      const std::size_t connection = answers[i].headers.find("Connection: ");
      const std::string header = connection == std::string::npos
                                     ? ""
                                     : answers[i].headers.substr(connection, answers[i].headers.find("\r\n", connection) - connection);
      EXPECT_EQ(header, c.connectionHeaders[i]) << c.what << " #" << i;
    }
  }
}

// ---------------------------------------------------------------- connections

TEST(ConnectionLimitTest, ConnectionsOverACapAreRefusedWithABusyRecord) {
  struct Case {
    const char* flag;
    const char* value;
  };
  const Case cases[] = {{"--max-per-address", "3"}, {"--max-connections", "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    ServerProcess server({c.flag, c.value});
    // The start-up probe's connection counts until the server has seen it close.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<std::unique_ptr<RawSocket>> silent;
    for (int i = 0; i < 3; ++i) {
      silent.push_back(std::make_unique<RawSocket>(server.Port()));
      ASSERT_TRUE(silent.back()->Connected());
    }
    // Let the server accept the three before the fourth arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RawSocket extra(server.Port());
    bool closed = false;
    std::string answer = extra.ReadToClose(&closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_NE(answer.find("Retry-After:"), std::string::npos) << answer;
    Json body = BodyOf(answer);
    EXPECT_EQ(body.value("result", 0), 1);
    EXPECT_EQ(body.value("code", 0), static_cast<int>(Zenfold::ServerResponceErrorCode::ServerBusy));
    EXPECT_FALSE(body.value("message", "").empty());

    // Once the slow ones are gone, a normal client is served again.
    silent.clear();
    Api api(server.Port());
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
      status = api.Call(ApiId::registeruser, {{"uniqueId", "dev-after"}, {"userName", "after"}}).status;
      if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, 200);
  }
}

TEST(ConnectionLimitTest, SlowClientsAreCutOffByTheReadDeadlines) {
  ServerProcess server({"--header-timeout", "1", "--body-timeout", "1", "--idle-timeout", "1"});
  const std::string path = testsupport::ApiPath(ApiId::registeruser);
  struct Case {
    const char* what;
    std::string first;   // sent at once
    std::string drip;    // then sent every 200 ms (empty: nothing)
  };
  const Case cases[] = {
      {"says nothing", "", ""},
      {"drips header lines for ever", "POST " + path + " HTTP/1.1\r\nHost: x\r\n", "X-Pad: y\r\n"},
      {"announces a body it never finishes", "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n{",
       " "},
      {"stays idle after one request",
       "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}", ""},
  };
  for (const Case& c : cases) {
    RawSocket socket(server.Port());
    ASSERT_TRUE(socket.Connected()) << c.what;
    if (!c.first.empty()) {
      ASSERT_TRUE(socket.Send(c.first)) << c.what;
    }
    bool cut = false;
    if (c.drip.empty()) {
      socket.ReadToClose(&cut);
    } else {
      // Activity does not extend the deadline: the server closes while the client still sends.
      for (int i = 0; i < 75 && !cut; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cut = !socket.Send(c.drip);
      }
    }
    EXPECT_TRUE(cut) << c.what;
  }
}

// ---------------------------------------------------------------- a locked database

// Holds the database's write locks from a second connection, as an outside
// tool or a stuck process would: SQLite's write lock, or on PostgreSQL locks
// on the tables of sessions and weapons that let reads through.
class OutsideWriter {
 public:
  explicit OutsideWriter(const std::string& location) {
    if (location.starts_with("postgresql://")) {
      pg_ = PQconnectdb(location.c_str());
      EXPECT_EQ(PQstatus(pg_), CONNECTION_OK) << PQerrorMessage(pg_);
      return;
    }
    EXPECT_EQ(sqlite3_open(location.c_str(), &db_), SQLITE_OK);
    sqlite3_busy_timeout(db_, 5000);
  }
  ~OutsideWriter() {
    if (locked_) Exec("ROLLBACK");
    if (pg_) PQfinish(pg_);
    if (db_) sqlite3_close(db_);
  }
  void Exec(const char* sql) {
    if (pg_) {
      PGresult* result = PQexec(pg_, sql);
      EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(pg_);
      PQclear(result);
      return;
    }
    ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  void Lock() {
    Exec(pg_ ? "BEGIN; LOCK TABLE sessions, player_weapons IN EXCLUSIVE MODE" : "BEGIN IMMEDIATE");
    locked_ = true;
  }

 private:
  sqlite3* db_ = nullptr;
  PGconn* pg_ = nullptr;
  bool locked_ = false;
};

TEST(LockedDatabaseTest, AServerHoldsItsSqliteFileAloneUnlessToldToShareIt) {
  if (testsupport::PostgresUnderTest()) GTEST_SKIP() << "a PostgreSQL database is shared by design";
  ServerProcess server;
  Api api(server.Port());
  testsupport::Player player = testsupport::RegisterAndLogin(api, "alone");
  // The players as another process sees them, or why it may not look.
  auto playersFromOutside = [&] { return ReadFromOutside(server.DbPath(), "SELECT count(*) FROM players"); };

  // A second server on the file is refused and says why.
  testsupport::RunResult second =
      testsupport::Run({testsupport::ServerBinary(), "--port", "0", "--db", server.DbPath()}, std::chrono::seconds(30));
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.err.find(server.DbPath() + " is open in another process"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("--db-shared"), std::string::npos) << second.err;
  EXPECT_EQ(second.out.find("listening"), std::string::npos);
  // So is any other process, and the server goes on as before.
  EXPECT_EQ(playersFromOutside(), "error: database is locked");
  EXPECT_EQ(api.Call(ApiId::getEquipList, {}, player.cookie).status, 200);

  // Once it has stopped, the file is anyone's again, with what it acknowledged.
  ASSERT_TRUE(server.Stop());
  EXPECT_EQ(playersFromOutside(), "1");
  // Told to share it, a server lets other processes read while it runs.
  ServerProcess shared({"--db", server.DbPath(), "--db-shared"});
  EXPECT_EQ(playersFromOutside(), "1");
  EXPECT_EQ(Api(shared.Port()).Call(ApiId::getEquipList, {}, player.cookie).status, 200);
}

TEST(LockedDatabaseTest, ReadsGoOnAndWritesAnswerBusyWhileAnotherProcessHoldsTheWriteLock) {
  SKIP_WITHOUT_THE_STORE();
  ServerProcess server({"--write-wait", "300", "--db-shared"});
  Api api(server.Port());
  testsupport::Player player = testsupport::RegisterAndLogin(api, "locked");
  OutsideWriter outside(server.DbPath());
  // An old last use makes the next read want to record the new one: that write must not hold the read up.
  outside.Exec("UPDATE sessions SET last_seen = last_seen - 3600");
  outside.Lock();

  // Everything below happens while the lock is held: a read that queued
  // behind it would not come back before the client gives up.
  std::atomic<int> readsOk{0}, busyWrites{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 12; ++i) {
    clients.emplace_back([&] {
      // Raw, to see the Retry-After header.
      RawSocket socket(server.Port());
      const std::string request = R"({"weaponId":1001})";
      socket.Send("POST " + testsupport::ApiPath(ApiId::equipWeapon) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                  "Cookie: " + player.cookie + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(request.size()) + "\r\n\r\n" + request);
      std::string answer = socket.ReadToClose();
      if (answer.rfind("HTTP/1.1 503", 0) == 0 && answer.find("Retry-After: 2\r\n") != std::string::npos) {
        Json body = BodyOf(answer);
        if (body.value("code", 0) == static_cast<int>(Zenfold::ServerResponceErrorCode::ServerBusy) &&
            !body.value("message", "").empty()) {
          ++busyWrites;
        }
      }
    });
    clients.emplace_back([&] {
      for (ApiId id : {ApiId::getEquipList, ApiId::getItemList, ApiId::getRaidList}) {
        if (api.Call(id, {}, player.cookie).status == 200) ++readsOk;
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(readsOk, 36);
  EXPECT_EQ(busyWrites, 12);
}

// ---------------------------------------------------------------- accounts under attack

constexpr int kTooMany = static_cast<int>(Zenfold::ServerResponceErrorCode::TooManyRequests);

testsupport::Reply Login(const Api& api, const std::string& uniqueId, const std::string& userId) {
  return api.Call(ApiId::login, {{"uniqueId", uniqueId}, {"userId", userId}});
}

void ExpectTooMany(const testsupport::Reply& r, const std::string& what) {
  EXPECT_EQ(r.status, 429) << what;
  EXPECT_EQ(r.Code(), kTooMany) << what;
  EXPECT_FALSE(r.body.value("message", "").empty()) << what;
  EXPECT_TRUE(r.setCookie.empty()) << what;
}

TEST(BruteForceTest, FiveWrongLoginsLockTheAccountAndTenLockTheAddress) {
  ServerProcess server;
  Api api(server.Port());
  testsupport::Player a = testsupport::RegisterAndLogin(api, "guard1");
  testsupport::Player b = testsupport::RegisterAndLogin(api, "guard2");
  const std::string wrong(32, '0');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Login(api, a.uniqueId, wrong).Code(), 1002) << i;
  // Locked: the right secret no longer helps, until the window has passed.
  ExpectTooMany(Login(api, a.uniqueId, a.userId), "right login of a locked account");
  EXPECT_EQ(Login(api, b.uniqueId, b.userId).status, 200) << "another account is not locked";
  // A session opened before the lock stays valid.
  EXPECT_EQ(api.Call(ApiId::getEquipList, {}, a.cookie).status, 200);

  for (int i = 0; i < 5; ++i) EXPECT_EQ(Login(api, "probe" + std::to_string(i), wrong).Code(), 1002) << i;
  // Ten failures from this address: every login from it waits now.
  ExpectTooMany(Login(api, b.uniqueId, b.userId), "right login from a locked address");
}

TEST(BruteForceTest, RegistrationsAreLimitedPerDeviceAndPerAddress) {
  ServerProcess server({"--register-per-device", "2", "--register-per-address", "4"});
  Api api(server.Port());
  auto reg = [&](const std::string& device, const std::string& name) {
    return api.Call(ApiId::registeruser, {{"uniqueId", device}, {"userName", name}});
  };
  EXPECT_EQ(reg("dev-a", "a1").status, 200);
  EXPECT_EQ(reg("dev-a", "a2").status, 200);
  ExpectTooMany(reg("dev-a", "a3"), "third player of one device");
  EXPECT_EQ(reg("dev-b", "b1").status, 200);
  EXPECT_EQ(reg("dev-c", "c1").status, 200);
  ExpectTooMany(reg("dev-d", "d1"), "fifth player of one address");
}

TEST(BruteForceTest, ServersSharingADatabaseCountTogether) {
  if (!testsupport::PostgresUnderTest()) GTEST_SKIP() << "one server per SQLite file: its counts are its own";
  SKIP_WITHOUT_THE_STORE();
  ServerProcess first({"--register-per-device", "2"});
  ServerProcess second({"--db", first.DbPath(), "--register-per-device", "2"});
  Api one(first.Port()), two(second.Port());
  auto reg = [](const Api& api, const std::string& name) {
    return api.Call(ApiId::registeruser, {{"uniqueId", "shared-device"}, {"userName", name}});
  };
  EXPECT_EQ(reg(one, "s1").status, 200);
  EXPECT_EQ(reg(two, "s2").status, 200);
  ExpectTooMany(reg(one, "s3"), "a third player of one device, on the first server");
  ExpectTooMany(reg(two, "s4"), "and on the second");

  testsupport::Player a = testsupport::RegisterAndLogin(one, "shared");
  const std::string wrong(32, '0');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Login(i % 2 ? two : one, a.uniqueId, wrong).Code(), 1002) << i;
  // Three failures on one server and two on the other make five.
  ExpectTooMany(Login(one, a.uniqueId, a.userId), "right login of the locked account, first server");
  ExpectTooMany(Login(two, a.uniqueId, a.userId), "right login of the locked account, second server");
}

TEST(BruteForceTest, ANewLoginEndsTheOldestSessionBeyondFiveAndSigningUpAgainEndsAll) {
  SKIP_WITHOUT_THE_STORE();
  ServerProcess server;
  Api api(server.Port());
  testsupport::Player a = testsupport::RegisterAndLogin(api, "many");
  std::vector<std::string> cookies = {a.cookie};
  // Each session is used as it begins, as a player does: the server remembers
  // it, and must still forget it when a newer login pushes it out.
  ASSERT_EQ(api.Call(ApiId::getEquipList, {}, a.cookie).status, 200);
  for (int i = 0; i < 7; ++i) {
    testsupport::Reply r = Login(api, a.uniqueId, a.userId);
    ASSERT_EQ(r.status, 200);
    cookies.push_back(r.setCookie.substr(0, r.setCookie.find(';')));
    ASSERT_EQ(api.Call(ApiId::getEquipList, {}, cookies.back()).status, 200);
  }
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    int expected = i + 5 >= cookies.size() ? 200 : 401;
    EXPECT_EQ(api.Call(ApiId::getEquipList, {}, cookies[i]).status, expected) << "session " << i;
  }
  // Signing the device up again ends the sessions in use on it.
  ASSERT_EQ(api.Call(ApiId::registeruser, {{"uniqueId", a.uniqueId}, {"userName", "again"}}).status, 200);
  EXPECT_EQ(api.Call(ApiId::getEquipList, {}, cookies.back()).status, 401) << "the device signed up again";
}

// A server holding its file alone answers a login before its session is
// stored: the token it signed must outlive a lost row, and only that.
TEST(SignedSessionTest, ATokenOutlivesItsLostRowUntilItsDeviceSignsUpAgain) {
  if (testsupport::PostgresUnderTest())
    GTEST_SKIP() << "sessions are held in memory only by a server on an SQLite file";
  testsupport::TempDir dir("raid_signed_session");
  const std::string db = dir / "game.db";
  auto loseSessions = [&] { OutsideWriter(db).Exec("DELETE FROM sessions"); };
  testsupport::Player a, b;
  {
    ServerProcess server({"--db", db});
    Api api(server.Port());
    a = testsupport::RegisterAndLogin(api, "alpha");
    b = testsupport::RegisterAndLogin(api, "beta");
    ASSERT_TRUE(server.Stop());
  }
  struct stat key {};
  ASSERT_EQ(::stat((db + ".session-key").c_str(), &key), 0) << "the key is made beside the database";
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  EXPECT_EQ(raid_test::ReadFromOutside(db, "SELECT count(*) FROM sessions"), "2") << "written back by the stop";

  loseSessions();
  std::string forged = a.cookie;
  forged.back() = forged.back() == '0' ? '1' : '0';
  {
    ServerProcess server({"--db", db});
    Api api(server.Port());
    EXPECT_EQ(api.Call(ApiId::getEquipList, {}, a.cookie).status, 200) << "signed by this server";
    EXPECT_EQ(api.Call(ApiId::getEquipList, {}, forged).status, 401) << "another secret";
    ASSERT_EQ(api.Call(ApiId::registeruser, {{"uniqueId", a.uniqueId}, {"userName", "again"}}).status, 200);
    EXPECT_EQ(api.Call(ApiId::getEquipList, {}, a.cookie).status, 401) << "the device signed up again";
    ASSERT_TRUE(server.Stop());
  }
  loseSessions();
  {
    ServerProcess server({"--db", db});
    Api api(server.Port());
    EXPECT_EQ(api.Call(ApiId::getEquipList, {}, a.cookie).status, 401) << "ended for good, stored or not";
    EXPECT_EQ(api.Call(ApiId::getEquipList, {}, b.cookie).status, 200) << "another device";
    ASSERT_TRUE(server.Stop());
  }
  {
    // A crash right after the login's answer, before the write-back.
    ServerProcess server({"--db", db});
    testsupport::Reply r = Login(Api(server.Port()), b.uniqueId, b.userId);
    ASSERT_EQ(r.status, 200);
    b.cookie = r.setCookie.substr(0, r.setCookie.find(';'));
    server.Kill();
  }
  {
    ServerProcess server({"--db", db});
    EXPECT_EQ(Api(server.Port()).Call(ApiId::getEquipList, {}, b.cookie).status, 200) << "the login before the crash";
    ASSERT_TRUE(server.Stop());
  }
  loseSessions();
  ServerProcess server({"--db", db, "--session-key-file", dir / "other.key"});
  EXPECT_EQ(Api(server.Port()).Call(ApiId::getEquipList, {}, b.cookie).status, 401) << "signed with another key";
}

// ---------------------------------------------------------------- session ends

TEST(SessionEndTest, IdleAndOldSessionsEndAndSigningUpAgainLogsTheDeviceOut) {
  SKIP_WITHOUT_THE_STORE();
  ServerProcess server({"--db-shared"});  // the sessions are aged from outside
  Api api(server.Port());
  struct Case {
    const char* what;
    const char* sql;  // ages the session of the player named ?1
    int status;
  };
  const Case cases[] = {
      {"used a minute ago", "UPDATE sessions SET last_seen = last_seen - 60", 200},
      {"unused for eight days", "UPDATE sessions SET last_seen = last_seen - 8 * 86400", 401},
      {"in use, logged in 29 days ago", "UPDATE sessions SET created_at = created_at - 29 * 86400", 200},
      {"in use, logged in 31 days ago", "UPDATE sessions SET created_at = created_at - 31 * 86400", 401},
  };
  int n = 0;
  for (const Case& c : cases) {
    testsupport::Player p = testsupport::RegisterAndLogin(api, "age" + std::to_string(++n));
    OutsideWriter outside(server.DbPath());
    outside.Exec((std::string(c.sql) + " WHERE player_id = (SELECT id FROM players WHERE name = '" + p.name + "')").c_str());
    EXPECT_EQ(api.Call(ApiId::getEquipList, {}, p.cookie).status, c.status) << c.what;
  }

  // A read records its use: aged to half an hour short of the idle limit, the
  // session survives another hour only if the read set its last use anew.
  testsupport::Player reader = testsupport::RegisterAndLogin(api, "reader");
  const std::string ofReader = " WHERE player_id = (SELECT id FROM players WHERE name = 'reader')";
  OutsideWriter(server.DbPath()).Exec(("UPDATE sessions SET last_seen = last_seen - (7 * 86400 - 1800)" + ofReader).c_str());
  ASSERT_EQ(api.Call(ApiId::getEquipList, {}, reader.cookie).status, 200);
  OutsideWriter(server.DbPath()).Exec(("UPDATE sessions SET last_seen = last_seen - 3600" + ofReader).c_str());
  EXPECT_EQ(api.Call(ApiId::getItemList, {}, reader.cookie).status, 200) << "the read before did not record its use";

  testsupport::Player first = testsupport::RegisterAndLogin(api, "first");
  testsupport::Player other = testsupport::RegisterAndLogin(api, "other");
  ASSERT_EQ(api.Call(ApiId::registeruser, {{"uniqueId", first.uniqueId}, {"userName", "second"}}).status, 200);
  EXPECT_EQ(api.Call(ApiId::getEquipList, {}, first.cookie).status, 401) << "the device signed up again";
  EXPECT_EQ(api.Call(ApiId::getEquipList, {}, other.cookie).status, 200) << "another device";
}

// ---------------------------------------------------------------- names

TEST(NameTest, LookAlikeAndInvisibleNamesAreRefusedAndNamesAreStoredInNfc) {
  ServerProcess server;
  Api api(server.Port());
  int device = 0;
  auto reg = [&](const std::string& name) {
    return api.Call(ApiId::registeruser, {{"uniqueId", "dev-name-" + std::to_string(++device)}, {"userName", name}});
  };
  ASSERT_EQ(reg("alice").status, 200);
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"Alice", 2001},   {"\u0430lice", 2001}, {"\uff41lice", 2001}, {" alice ", 2001},
      {"al\u200bice", 1001}, {"\u202ealice", 1001}, {"\u3164", 1001}, {"\u0301", 1001},
  };
  for (const Case& c : cases) {
    testsupport::Reply r = reg(c.name);
    EXPECT_EQ(r.Code(), c.code) << c.name;
    EXPECT_EQ(r.status, 400) << c.name;
  }
  // Stored (and shown back at login) in NFC, without the edge spaces.
  testsupport::Player p;
  p.uniqueId = "dev-nfc";
  testsupport::Reply made = api.Call(ApiId::registeruser, {{"uniqueId", p.uniqueId}, {"userName", " e\u0301t\u0301 "}});
  ASSERT_EQ(made.status, 200);
  testsupport::Reply login = Login(api, p.uniqueId, made.body.value("userId", ""));
  EXPECT_EQ(login.body.value("userName", ""), "\u00e9t\u0301");
}

}  // namespace
}  // namespace raid_test
