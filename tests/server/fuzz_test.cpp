// Seeded, bounded fuzzing of what the server parses from strangers: display
// names and whole API requests through the router. The seed is fixed so a
// failure repeats; each run takes a few seconds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "server/name_rules.h"
#include "server/router.h"
#include "temp_db.h"

namespace raid_server {
namespace {

using Json = nlohmann::json;

// Encodes one code point in one to four bytes by its size; U+3000, for example, becomes e3 80 80.
// It checks neither for surrogates nor for values past U+10FFFF, so the caller must keep those
// out.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

// Counts the UTF-16 length without decoding: continuation bytes are skipped, and a lead byte from
// 0xf0 up starts a code point outside the basic plane, which takes a surrogate pair. Three dragon
// emoji are 12 bytes and 6 units. The input must be valid UTF-8.
std::size_t Utf16Units(const std::string& utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xc0) != 0x80) units += c >= 0xf0 ? 2 : 1;
  }
  return units;
}

// Code points from the neighbourhoods where names go wrong.
char32_t InterestingCodePoint(std::mt19937& rng) {
  // The range is chosen first and the code point within it second, so a range holding a single
  // code point comes up as often as a wide one, once in 16 draws. The last range covers nearly all
  // of Unicode, for what the others leave out.
  static const std::vector<std::pair<char32_t, char32_t>> ranges = {
      {0x20, 0x7e},     {0x00, 0x1f},     {0xa0, 0x17f},    {0x300, 0x36f},   {0x400, 0x45f},   {0x2000, 0x206f},
      {0x3000, 0x30ff}, {0x3164, 0x3164}, {0x2800, 0x2800}, {0xfe00, 0xfe0f}, {0xfeff, 0xfeff}, {0xff00, 0xffef},
      {0x4e00, 0x4fff}, {0x1f300, 0x1f6ff}, {0xe0000, 0xe007f}, {0x1, 0x10ffff}};
  auto [lo, hi] = ranges[std::uniform_int_distribution<std::size_t>(0, ranges.size() - 1)(rng)];
  char32_t cp = std::uniform_int_distribution<char32_t>(lo, hi)(rng);
  // Only the last range can yield a surrogate. UTF-8 has no valid form for one, and broken bytes
  // are added on purpose elsewhere, so it is swapped for a plain character here.
  return cp >= 0xd800 && cp <= 0xdfff ? U'?' : cp;
}

TEST(FuzzTest, NameRulesHoldForRandomNames) {
  std::mt19937 rng(20261224);
  int accepted = 0, refused = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string name;
    // Zero to nine pieces fall on both sides of the limits: an empty name, names that fit in 6
    // units and names that are too long.
    int length = std::uniform_int_distribution<int>(0, 9)(rng);
    for (int k = 0; k < length; ++k) {
      if (rng() % 40 == 0) {
        name.push_back(static_cast<char>(rng()));  // a stray byte: often not UTF-8
      } else {
        AppendUtf8(name, InterestingCodePoint(rng));
      }
    }
    std::optional<std::string> stored;
    ASSERT_NO_THROW(stored = CanonicalUserName(name)) << i;
    if (!stored) {
      ++refused;
      continue;
    }
    ++accepted;
    // dump() throws on text that is not valid UTF-8, so building this trace also fails the test if
    // a name with a stray byte was accepted.
    SCOPED_TRACE("case " + std::to_string(i) + ": " + Json(*stored).dump());
    ASSERT_EQ(CanonicalUserName(*stored), stored) << "storing is idempotent";
    std::size_t units = Utf16Units(*stored);
    // The lower bound has to be asserted before front() and back() are called, which are undefined
    // on an empty string.
    ASSERT_GE(units, 1u);
    ASSERT_LE(units, 6u);
    ASSERT_NE(stored->front(), ' ');
    ASSERT_NE(stored->back(), ' ');
    std::string key;
    // The key must exist for any accepted name and come out the same when asked for twice.
    ASSERT_NO_THROW(key = UserNameKey(*stored));
    ASSERT_FALSE(key.empty());
    ASSERT_EQ(UserNameKey(*stored), key);
  }
  // The generator reaches both sides of the rules.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 1000);
}

// A router over the shipped data and a real SQLite file, held alone by this
// process (sessions in memory) unless shared.
struct RouterOnAFile {
  explicit RouterOnAFile(FileSharing sharing = FileSharing::ThisProcess)
      : db(dir / "fuzz.db", kDefaultWriteWait, sharing) {}

  // The order of these members matters. Each is built from those above it: the database file needs
  // the folder, the state needs the config, data and database, and the router needs the state.
  // Destruction runs the other way, so the database goes before its folder is removed.
  testsupport::TempDir dir{"raid_fuzz"};
  ServerConfig config;
  GameData data = GameData::Load(RAID_SOURCE_DIR "/assets/Master/MasterParams.json",
                                 RAID_SOURCE_DIR "/server/data/game_rules.json");
  Database db;
  ServerState state{config, data, db, "notice"};
  Router router{state};

  // Builds a POST without a cookie for an API given by its number in the master data, which must
  // contain it, as the lookup result is used without a check. The fields are given by position:
  // method, target, content type, cookie, body, address.
  ApiRequest Post(int api, std::string body, std::string contentType = "application/json") const {
    return {"POST",
            std::string(kBasePath) + data.Master().GetApiData(api)->_apiName,
            std::move(contentType),
            "",
            std::move(body),
            "10.0.0.1",
            {}};
  }
};

// A login prepared on the I/O thread answers as one the writer does whole:
// the same statuses and error codes, a session that works, and a failure of
// the preparation (a body it cannot read) left to the handler to answer.
TEST(FuzzTest, APreparedLoginAnswersAsOneDoneWhole) {
  RouterOnAFile on(FileSharing::Shared);  // where logins go to the writer
  ApiReply made = on.router.Handle(on.Post(0, R"({"uniqueId":"dev","userName":"prep"})"));
  ASSERT_EQ(made.status, 200) << made.body;
  const std::string userId = Json::parse(made.body).value("userId", "");
  // Two correct logins, one in each encoding, then a device that does not match, an overlong id,
  // an empty id, JSON that breaks off and a broken percent escape. Both body parsers are thus met
  // with good and bad input.
  const std::pair<std::string, std::string> bodies[] = {
      {Json{{"uniqueId", "dev"}, {"userId", userId}}.dump(), "application/json"},
      {"uniqueId=dev&userId=" + userId, "application/x-www-form-urlencoded"},
      {Json{{"uniqueId", "other"}, {"userId", userId}}.dump(), "application/json"},
      {Json{{"uniqueId", "dev"}, {"userId", std::string(300, 'a')}}.dump(), "application/json"},
      {Json{{"uniqueId", "dev"}, {"userId", ""}}.dump(), "application/json"},
      {"{\"uniqueId\":", "application/json"},
      {"uniqueId=%zz", "application/x-www-form-urlencoded"}};
  for (const auto& [body, type] : bodies) {
    SCOPED_TRACE(body);
    // Two separate requests, so that preparing one leaves the other as it arrived.
    ApiRequest whole = on.Post(1, body, type);
    ApiRequest prepared = on.Post(1, body, type);
    // Preparation has to accept even the bodies it cannot read, or their error would not be
    // compared with the one from the plain path.
    ASSERT_TRUE(on.router.PrepareWrite(prepared));
    const ApiReply a = on.router.Handle(whole), b = on.router.Handle(prepared);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(Json::parse(a.body).value("code", 0), Json::parse(b.body).value("code", 0));
    EXPECT_EQ(a.setCookie.empty(), b.setCookie.empty());
    // Only a successful login has a session to try. Equal replies alone would not show that the
    // cookie from the prepared path names a stored session.
    if (b.status != 200) continue;
    ApiRequest list{"GET", std::string(kBasePath) + on.data.Master().GetApiData(2)->_apiName,
                    "",    b.setCookie.substr(0, b.setCookie.find(';')),
                    "",    "10.0.0.1",
                    {}};
    EXPECT_EQ(on.router.Handle(list).status, 200) << "the prepared login's session";
  }
}

// Every request, however broken, gets a status the client understands and an
// error record it can show; nothing reaches the unexpected-error path.
TEST(FuzzTest, RouterAnswersRandomRequestsWithErrorRecords) {
  RouterOnAFile on;
  const GameData& data = on.data;
  Router& router = on.router;

  std::vector<std::pair<std::string, std::string>> routes;  // method, path
  for (const auto& api : data.Master()._apiDatas) {
    routes.push_back({api._httpMethod == Zenfold::HttpNethod::GET ? "GET" : "POST", std::string(kBasePath) + api._apiName});
  }
  // A real player, so that some requests get past the session check.
  ApiRequest reg{"POST",
                 std::string(kBasePath) + data.Master().GetApiData(0)->_apiName,
                 "application/json",
                 "",
                 R"({"uniqueId":"fuzz-device","userName":"fuzz"})",
                 "10.0.0.1",
                 {}};
  ApiReply made = router.Handle(reg);
  ASSERT_EQ(made.status, 200) << made.body;
  std::string userId = Json::parse(made.body).value("userId", "");
  ApiRequest login{"POST", std::string(kBasePath) + data.Master().GetApiData(1)->_apiName, "application/json",
                   "",     Json{{"uniqueId", "fuzz-device"}, {"userId", userId}}.dump(),   "10.0.0.1",
                   {}};
  ApiReply in = router.Handle(login);
  ASSERT_EQ(in.status, 200) << in.body;
  // Only the name=value pair before the first semicolon goes back to the server; the attributes
  // after it are meant for the browser.
  const std::string cookie = in.setCookie.substr(0, in.setCookie.find(';'));

  // Starting points for the mutations: bodies that real calls could send, two of them with the
  // registered user's id so that a login can succeed, and well-formed JSON of the wrong shape.
  // 1e400 is too large for a double, and the negative number is one below the smallest 64-bit
  // integer.
  const std::vector<std::string> seeds = {
      R"({"uniqueId":"d","userName":"n"})", R"({"uniqueId":"fuzz-device","userId":")" + userId + R"("})",
      R"({"weaponId":1001})",              R"({"armorId":2001})",
      R"({"raidId":1})",                   "uniqueId=fuzz-device&userId=" + userId,
      "[]",                                R"({"weaponId":1e400,"armorId":-9223372036854775809})",
      R"({"raidId":"1","userName":{"a":[1,2,{}]}})"};
  const std::vector<std::string> contentTypes = {"application/json", "application/x-www-form-urlencoded", "",
                                                 "text/plain", "application/x-www-form-urlencoded; charset=utf-8"};
  // Bytes are taken from here singly, so the non-ASCII ones mostly land in a body as broken UTF-8,
  // next to the characters that give JSON and forms their structure.
  const std::string junk = "{}[]\",:%+&=\\0123456789abcdefxyz \x01\xff\xc3\xa9\xe2\x80\xae";
  std::mt19937 rng(424242);
  // Gives an index from 0 to n - 1. n must not be 0, because n - 1 would wrap round to the largest
  // size.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::map<int, int> statuses;
  for (int i = 0; i < 15000; ++i) {
    ApiRequest request;
    auto [method, path] = routes[pick(routes.size())];
    // One request in ten has the wrong method: half of these use PUT, the others swap GET and
    // POST.
    request.method = rng() % 10 == 0 ? std::string(rng() % 2 ? "PUT" : (method == "GET" ? "POST" : "GET")) : method;
    request.target = path;
    if (rng() % 8 == 0) request.target += rng() % 2 ? "?x=%zz&" : "/../" + std::string(1, junk[pick(junk.size())]);
    request.contentType = contentTypes[pick(contentTypes.size())];
    // A quarter each: the real session alone, the real session between other cookies and followed
    // by a second one of the same name, one junk character repeated, and no cookie.
    switch (rng() % 4) {
      case 0: request.cookie = cookie; break;
      case 1: request.cookie = "a=1; " + cookie + "; JSESSIONID=" + std::string(pick(300), 'f'); break;
      case 2: request.cookie = std::string(pick(40), junk[pick(junk.size())]); break;
      default: break;
    }
    std::string body = seeds[pick(seeds.size())];
    // Up to five mutations, ending early once the body is empty, since there is no position left
    // to pick.
    for (int m = static_cast<int>(pick(6)); m > 0 && !body.empty(); --m) {
      std::size_t at = pick(body.size());
      switch (rng() % 3) {
        case 0: body[at] = junk[pick(junk.size())]; break;
        // Removes at least one byte and at most all from this position to the end, so it may empty
        // the body.
        case 1: body.erase(at, pick(body.size() - at) + 1); break;
        default: body.insert(at, std::string(pick(4) + 1, junk[pick(junk.size())])); break;
      }
    }
    request.body = body;
    request.address = "10.0.0." + std::to_string(pick(4));
    // The body may hold invalid UTF-8 here, on which a plain dump() would throw, so bad bytes are
    // replaced in the trace.
    SCOPED_TRACE("request " + std::to_string(i) + ": " + request.method + " " + request.target + " [" +
                 request.contentType + "] " + Json(request.body).dump(-1, ' ', false, Json::error_handler_t::replace));

    if (i % 2) router.PrepareWrite(request);  // as the I/O thread does
    ApiReply reply = router.Handle(request);
    ++statuses[reply.status];
    // 500 is left out on purpose: a request that ends in an unexpected error fails the test.
    const int allowed[] = {200, 400, 401, 404, 429, 503};
    ASSERT_NE(std::find(std::begin(allowed), std::end(allowed), reply.status), std::end(allowed)) << reply.body;
    // Parsing without exceptions turns a broken reply into a discarded value. That is not an
    // object, so the next line reports it with the body.
    Json parsed = Json::parse(reply.body, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << reply.body;
    if (reply.status >= 400) {
      ASSERT_EQ(parsed.value("result", 0), 1) << reply.body;
      ASSERT_TRUE(parsed.contains("code") && parsed["code"].is_number_integer()) << reply.body;
      ASSERT_FALSE(parsed.value("message", "").empty()) << reply.body;
    }
  }
  // Mutated requests still get past the parsers and the session check now and then.
  EXPECT_GT(statuses[200], 100);
  EXPECT_GT(statuses[400], 100);
  EXPECT_GT(statuses[401], 100);
}

}  // namespace
}  // namespace raid_server
